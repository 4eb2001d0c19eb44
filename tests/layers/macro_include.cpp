// A file that names its header through a macro: the name it stands for is not in the line.
#define KOPF "../../src/reports/RmeDatei.h"
#include KOPF
