#pragma once
// The Teiler ranking of one match: the shooters of both teams ordered by their best Teiler
// values. The print and the CSV file both build it first, so they always agree.
#include "DruckDaten.h"
#include "platform/AnsiString.h"

#include <cstdint>
#include <vector>

struct AusgabeMatch;
struct _rmefilemachdaten;

struct _teilersortlist {
    int32_t Teiler[5] = {0, 0, 0, 0, 0};  // five smallest counting values, tenths, 0 where none
    int64_t Passnr = 0;                    // pass numbers can pass 2^31
    AnsiString Name;
    AnsiString Mannschaft;
    AnsiString Streifennr;
    uint8_t Gefunden = 0;
};

// True when a comes before b: the first of the five places where they differ decides.
bool CompareTeilersortlist(const _teilersortlist& a, const _teilersortlist& b);

// The ranking, sorted, from the rows of the match's sheet and the stored Teiler values of daten's match.
std::vector<_teilersortlist> FillTeilersortlist(const AusgabeMatch& match, const _druck_daten& daten);

// "Teilerwertung %s, %s-%s, Saison %s, Klasse %s, Durchgang %d am %s\r"
AnsiString TeilerwertungKopfzeile(const _druck_daten& daten);
// The file's text: the header line, then "Name;Mannschaft;best Teiler\r" per entry.
AnsiString TeilerwertungText(const std::vector<_teilersortlist>& liste, const AnsiString& kopfzeile);
// A path whose last four characters are not exactly ".csv" gets ".csv" appended.
AnsiString MitCsvEndung(const AnsiString& pfad);
// The proposed file name, its team names made safe like the report file's.
AnsiString TeilerwertungDateiname(const AnsiString& heimname, const AnsiString& gastname);

// Writes the ranking to daten.Dateiname (".csv" appended where missing) through a temporary
// file and a rename; 1 when written and the text is not empty, else 0.
int WriteTeilerwertungCsv(const std::vector<_teilersortlist>& liste, const _rmefilemachdaten& daten,
                          const AnsiString& kopfzeile);
