#pragma once
// One line-up's Mannschaft row, read once for the sheet, the print data and the report file.
#include "platform/AnsiString.h"

#include <cstdint>

struct MannschaftZeile {
    bool gefunden = false;  // without the row every number is 0 and every text empty
    int32_t Diszindex = 0, Mklindex = 0, Dgindex = 0, Dgnr = 0, Paarindex = 0, Sortflag = 0, Mschstaerke = 0;
    int32_t Vrnrheim = 0, Rmschnrheim = 0, Vrnrgast = 0, Rmschnrgast = 0;
    AnsiString Mklname, Dgtermin, Mschnameheim, Mschnamegast;
};

MannschaftZeile LoadMannschaftZeile(int32_t tindex);

// The indices and the strength that the print data and the report file's record both carry.
template <class Record>
void CopyMatchIndices(Record& r, const MannschaftZeile& m)
{
    r.Diszindex = m.Diszindex;
    r.Mklindex = m.Mklindex;
    r.Dgindex = m.Dgindex;
    r.Paarindex = m.Paarindex;
    r.Mschstaerke = m.Mschstaerke;
}

// The names, class, match and order that the print data and the match sheet both show.
template <class Record>
void CopyMatchTexts(Record& r, const MannschaftZeile& m)
{
    r.Mschnameheim = m.Mschnameheim;
    r.Mschnamegast = m.Mschnamegast;
    r.Mklname = m.Mklname;
    r.Dgnr = m.Dgnr;
    r.Dgtermin = m.Dgtermin;
    r.Sortflag = m.Sortflag;
}
