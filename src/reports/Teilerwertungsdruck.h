#pragma once
// The printed Teiler ranking of one match: numbered shooters of both teams with their three
// best Teiler values, in the order of the ranking (built first, so it matches the CSV file).
#include "DruckDaten.h"
#include "MatchSheet.h"
#include "platform/PrintCanvas.h"

class TPelkAusgabeDlg;

// Draws the ranking as one print job on the canvas; a ranking longer than a page continues on
// further pages, each with header, title, column heads and footer. 1 printed, 0 the printer failed.
int PrintTeilerwertung(PrintCanvas& c, const MatchSheet& sheet, const AnsiString& heimname, const AnsiString& gastname,
                       _druck_daten daten);
int PrintTeilerwertung(PrintCanvas& c, const TPelkAusgabeDlg& dlg, _druck_daten daten);
