#pragma once
// Import of the competition leader's participant file.
#include "platform/AnsiString.h"

// 1 imported, 0 not (file cannot be opened, wrong header, bad database image); nothing changes on 0.
int ImportWklDaten(const AnsiString& path);
