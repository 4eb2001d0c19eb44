// A file that reaches another folder by an absolute path: the compiler opens it as named.
#include "/home/verein/pelkora/src/reports/RmeDatei.h"
