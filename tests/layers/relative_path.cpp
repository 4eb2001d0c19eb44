// A file that reaches another folder by a path from its own: the compiler resolves it beside the
// file, past the include roots.
#include "../../src/reports/RmeDatei.h"
