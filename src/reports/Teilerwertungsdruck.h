#pragma once
// The printed Teiler ranking of one match: numbered shooters of both teams with their three
// best Teiler values, in the order of the ranking (built first, so it matches the CSV file).
#include "DruckDaten.h"
#include "platform/PrintCanvas.h"

struct AusgabeMatch;

// Draws the ranking as one print job on the canvas; a ranking longer than a page continues on
// further pages, each with header, title, column heads and footer. 1 printed, 0 the printer failed.
int PrintTeilerwertung(PrintCanvas& c, const AusgabeMatch& match, _druck_daten daten);
