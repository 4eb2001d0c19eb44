/*
 * Loads one Mannschaft row by Tindex into a MannschaftZeile. The cells are read in SELECT order,
 * first the eleven numbers through a pointer table, then the four texts, so both lists must follow
 * the query's column order. Without a row, gefunden stays false and every field keeps its default.
 */
#include "MannschaftZeile.h"

#include "data/Database.h"

MannschaftZeile LoadMannschaftZeile(int32_t tindex)
{
    MannschaftZeile z;
    const SqlTable m = VereinDb.Query("SELECT Diszindex, Mklindex, Dgindex, Dgnr, Paarindex, Sortflag, Mschstaerke, Vrnrheim, "
                                      "Rmschnrheim, Vrnrgast, Rmschnrgast, Mklname, Dgtermin, Mschnameheim, Mschnamegast "
                                      "FROM Mannschaft WHERE Tindex = ?;",
                                      {SqlInt(tindex)});
    if (m.Empty()) return z;
    z.gefunden = true;
    int32_t* zahlen[] = {&z.Diszindex, &z.Mklindex, &z.Dgindex, &z.Dgnr, &z.Paarindex, &z.Sortflag,
                         &z.Mschstaerke, &z.Vrnrheim, &z.Rmschnrheim, &z.Vrnrgast, &z.Rmschnrgast};
    int spalte = 0;
    // spalte runs on across both loops: the numbers take columns 0 to 10 and the texts take 11 to
    // 14.
    for (int32_t* zahl : zahlen) *zahl = static_cast<int32_t>(m.Int(0, spalte++));
    for (AnsiString* text : {&z.Mklname, &z.Dgtermin, &z.Mschnameheim, &z.Mschnamegast}) *text = m.Cell(0, spalte++);
    return z;
}
