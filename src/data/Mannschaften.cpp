/*
 * Both functions read every Tindex of Mannschaft in the club database, newest first, on each call,
 * so a position holds only until line-ups change.
 */
#include "Mannschaften.h"

#include "Database.h"

int32_t GetTindex(int n)
{
    const SqlTable t = VereinDb.Query("SELECT Tindex FROM Mannschaft ORDER BY Tindex DESC;");
    if (n < 0 || n >= t.RowCount()) return -1;
    return static_cast<int32_t>(t.Int(n, 0));
}

int PositionOfTindex(int32_t tindex)
{
    const SqlTable t = VereinDb.Query("SELECT Tindex FROM Mannschaft ORDER BY Tindex DESC;");
    for (int i = 0; i < t.RowCount(); ++i)
        if (t.Int(i, 0) == tindex) return i;
    return -1;
}
