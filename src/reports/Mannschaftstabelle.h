#pragma once
// The team table that the letter to the competition leader and the result list share: rows of
// the match sheet with their series sums, the short rule and the team total.
#include "DruckDaten.h"
#include "Druckrahmen.h"
#include "MatchSheet.h"

#include <functional>

struct Tabellenform {
    int namensgroesse = 12;        // font size of the team name
    int zeilengroesse = 10;        // font size of the rows
    int xPass = 0, xName = 0, xStreifen = 0;
    int xErgebnis = 0;             // right end of results and total
    int xKurzeRegelVon = 0, xKurzeRegelBis = 0;
    bool abstandNachRegel = true;  // 0.2 v between the heading rule and the first row
    double zeilenabstand = 0.95;   // in v
    double summenabstand = 1.1;    // in v, twice around the total
    std::function<int(int k)> xSerie;                      // where the column of series k begins
    std::function<void(PrintCanvas&, int y)> ueberschriften;  // the headings at size 8
};

// Draws one team's table from y on and returns the y below it.
int DruckeMannschaftstabelle(PrintCanvas& c, const _druck_layout& l, const Tabellenform& f, const MatchSheet& sheet,
                             MatchSheet::Side seite, const AnsiString& name, const _druck_daten& d, int y);
