#pragma once
// Removal of the competition leader's data.
#include "platform/AnsiString.h"

// Empties the leader tables, deletes the leader database file and opens a new, empty one in WklDb.
// 1 done; 0 when a step failed, with the reason (German, for the user) in grund.
int EntferneWklDaten(AnsiString& grund);
