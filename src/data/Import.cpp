#include "Import.h"

int ImportWklDaten(const AnsiString&) { return 0; }
