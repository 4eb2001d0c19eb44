#pragma once
#include "data/Mannschaften.h"
// The match sheet of the output dialog and everything else it shows for one match.
// The prints, the mail body, the report file and the Teiler ranking read the shooters
// and totals from the sheet's texts, so what the sheet shows is what leaves the program.
#include "platform/AnsiString.h"

#include <array>
#include <cstdint>
#include <vector>

class MatchSheet {
public:
    enum Side { Heim = 0, Gast = 1 };
    enum Column { Passnr = 0, Name = 1, Streifennr = 2, Ergebnis = 3 };
    static constexpr int Seiten = 2, Spalten = 4, Zeilen = 18;
    static constexpr int Zellen = Seiten * Spalten * Zeilen;  // 144

    // An address outside the sheet reads as empty text and is never written.
    const AnsiString& Text(Side side, Column col, int row) const;
    void SetText(Side side, Column col, int row, const AnsiString& text);
    void Clear();

    static bool Valid(int side, int col, int row)
    {
        return side >= 0 && side < Seiten && col >= 0 && col < Spalten && row >= 0 && row < Zeilen;
    }
    static int Index(int side, int col, int row) { return (side * Spalten + col) * Zeilen + row; }

private:
    std::array<AnsiString, Zellen> m_cells;
};

// The sheet rows of the counting shooters, separator, total and the rest depend on the team
// strength n. A stored strength outside 0..15 would push the total row off the 18 rows (and the
// report file past its 15 entries); a team has at most 15 shooters, so 15 counts them all.
int SheetStrength(int32_t mschstaerke);

// One match as the output dialog shows it (LoadErgebnisse).
struct MatchView {
    bool gefunden = false;       // the Mannschaft row exists
    int32_t Tindex = -1;
    int32_t Diszindex = 0;
    int32_t Mklindex = -1;
    int32_t Dgnr = 0;
    int32_t Mschstaerke = 0;     // as stored
    int32_t Sortflag = 0;
    AnsiString Mklname, Dgtermin, Mschnameheim, Mschnamegast;
    AnsiString Bezeichnung;      // discipline name, empty without its row
    bool zehntel = false;
    AnsiString Titel;            // Label1
    AnsiString Sortierhinweis;   // StaticText1
    AnsiString SummeHeim, SummeGast;  // totals for the large display, empty when not reached
    MatchSheet sheet;

    // A match of the leader's data (class index 0 or more): only such a match has a report file.
    bool Ligaspiel() const { return gefunden && Mklindex >= 0; }
};

MatchView LoadMatchView(int32_t tindex);

// One line of the match list with the line-up it stands for.
struct MatchListEntry {
    int32_t Tindex;
    AnsiString Text;
};
// Every line-up whose discipline row exists, newest first.
std::vector<MatchListEntry> LoadMatchList();

