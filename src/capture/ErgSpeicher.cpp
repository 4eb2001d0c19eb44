/*
 * Writes shots and divisor values keyed by (Tindex, Streifennr, Ergnr), updating an existing row
 * or inserting a new one. It also keeps Ergsumme and Ergsumme_z in Ergebnisse equal to the sums
 * over the lane's Schuss rows. Each public writer rejects an empty Streifennr and runs its steps
 * in one Transaction. It returns false at the first failed step, so nothing is committed. The
 * readers map Schuss rows back into pelk32_schuss.
 */
#include "ErgSpeicher.h"

namespace {
// A lookup comes before the write, so repeating the same key replaces the shot instead of adding a
// second row.
bool schreibeSchuss(Database& db, const pelk32_schuss& s)
{
    const SqlTable vorhanden = db.Query("SELECT Ergnr FROM Schuss WHERE Tindex = ? AND Streifennr = ? AND Ergnr = ?;",
                                        {SqlInt(s.Tindex), SqlText(s.Streifennr), SqlInt(s.Ergnr)});
    if (!vorhanden.Empty())
        return db.Exec("UPDATE Schuss SET Ringwert = ?, Ringwert_z = ?, x = ?, y = ?, Kflag = ? "
                       "WHERE Tindex = ? AND Streifennr = ? AND Ergnr = ?;",
                       {SqlInt(s.Ringwert), SqlInt(s.Ringwert_z), SqlInt(s.x), SqlInt(s.y), SqlInt(s.Kflag), SqlInt(s.Tindex),
                        SqlText(s.Streifennr), SqlInt(s.Ergnr)});
    return db.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                   {SqlInt(s.Tindex), SqlText(s.Streifennr), SqlInt(s.Ergnr), SqlInt(s.Ringwert), SqlInt(s.Ringwert_z),
                    SqlInt(s.x), SqlInt(s.y), SqlInt(s.Kflag)});
}

bool schreibeTeiler(Database& db, const pelk32_teiler& t)
{
    const SqlTable vorhanden = db.Query("SELECT Ergnr FROM Teiler WHERE Tindex = ? AND Streifennr = ? AND Ergnr = ?;",
                                        {SqlInt(t.Tindex), SqlText(t.Streifennr), SqlInt(t.Ergnr)});
    if (vorhanden.Empty())
        return db.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (?, ?, ?, ?, ?);",
                       {SqlInt(t.Tindex), SqlText(t.Streifennr), SqlInt(t.Ergnr), SqlInt(t.Teilerwert), SqlInt(t.Gflag)});
    return db.Exec("UPDATE Teiler SET Teilerwert = ?, Gflag = ? WHERE Tindex = ? AND Streifennr = ? AND Ergnr = ?;",
                   {SqlInt(t.Teilerwert), SqlInt(t.Gflag), SqlInt(t.Tindex), SqlText(t.Streifennr), SqlInt(t.Ergnr)});
}

bool schreibeErgsumme(Database& db, int32_t Tindex, const AnsiString& Streifennr)
{
    const SqlTable r = db.Query("SELECT Ringwert, Ringwert_z FROM Schuss WHERE Tindex = ? AND Streifennr = ?;",
                                {SqlInt(Tindex), SqlText(Streifennr)});
    // Both columns are summed over every shot of the lane: rows (9, 93) and (10, 101) give 19 and
    // 194. A lane with no shots gives 0 and 0.
    int64_t summe = 0, summeZ = 0;
    for (int i = 0; i < r.RowCount(); ++i) {
        summe += r.Int(i, 0);
        summeZ += r.Int(i, 1);
    }
    return db.Exec("UPDATE Ergebnisse SET Ergsumme = ?, Ergsumme_z = ? WHERE Tindex = ? AND Streifennr = ?;",
                   {SqlInt(summe), SqlInt(summeZ), SqlInt(Tindex), SqlText(Streifennr)});
}
}

bool SpeichereSchuss(Database& db, const pelk32_schuss& s, const pelk32_teiler* t)
{
    // An empty lane number is refused before any transaction starts.
    if (s.Streifennr.IsEmpty()) return false;
    Transaction tr(db);
    if (!tr.Active()) return false;
    if (!schreibeSchuss(db, s)) return false;
    // A missing divisor, or one with an empty lane number, is skipped rather than treated as a
    // failure.
    if (t && !t->Streifennr.IsEmpty() && !schreibeTeiler(db, *t)) return false;
    // The sum is recomputed inside the same transaction, so it already includes the shot just
    // written.
    if (!schreibeErgsumme(db, s.Tindex, s.Streifennr)) return false;
    return tr.Commit();
}

bool SpeichereTeiler(Database& db, const pelk32_teiler& t)
{
    if (t.Streifennr.IsEmpty()) return false;
    Transaction tr(db);
    if (!tr.Active() || !schreibeTeiler(db, t)) return false;
    return tr.Commit();
}

bool BerechneErgsumme(Database& db, int32_t Tindex, const AnsiString& Streifennr)
{
    if (Streifennr.IsEmpty()) return false;
    Transaction tr(db);
    if (!tr.Active() || !schreibeErgsumme(db, Tindex, Streifennr)) return false;
    return tr.Commit();
}

bool LoescheStreifenErgebnisse(Database& db, int32_t Tindex, const AnsiString& Streifennr)
{
    if (Streifennr.IsEmpty()) return false;
    Transaction tr(db);
    if (!tr.Active()) return false;
    if (!db.Exec("DELETE FROM Schuss WHERE Tindex = ? AND Streifennr = ?;", {SqlInt(Tindex), SqlText(Streifennr)})) return false;
    if (!db.Exec("DELETE FROM Teiler WHERE Tindex = ? AND Streifennr = ?;", {SqlInt(Tindex), SqlText(Streifennr)})) return false;
    // After the deletes the lane's sums are rewritten as 0 and 0.
    if (!schreibeErgsumme(db, Tindex, Streifennr)) return false;
    return tr.Commit();
}

namespace {
// Column indices follow the SELECT lists in LeseSchuss and LeseSchuesse: 0 is Ringwert, 1
// Ringwert_z, 2 x, 3 y, 4 Kflag and 5 Ergnr.
pelk32_schuss ausZeile(const SqlTable& r, int i, int32_t Tindex, const AnsiString& Streifennr)
{
    pelk32_schuss s;
    s.Tindex = Tindex;
    s.Streifennr = Streifennr;
    s.Ringwert = static_cast<int32_t>(r.Int(i, 0));
    s.Ringwert_z = static_cast<int32_t>(r.Int(i, 1));
    s.x = static_cast<int32_t>(r.Int(i, 2));
    s.y = static_cast<int32_t>(r.Int(i, 3));
    s.Kflag = static_cast<int32_t>(r.Int(i, 4));
    s.Ergnr = static_cast<int32_t>(r.Int(i, 5));
    return s;
}
}

std::optional<pelk32_schuss> LeseSchuss(const Database& db, int32_t Tindex, const AnsiString& Streifennr, int32_t Ergnr)
{
    const SqlTable r = db.Query("SELECT Ringwert, Ringwert_z, x, y, Kflag, Ergnr FROM Schuss "
                                "WHERE Tindex = ? AND Streifennr = ? AND Ergnr = ?;",
                                {SqlInt(Tindex), SqlText(Streifennr), SqlInt(Ergnr)});
    // Only the first row is used.
    if (r.Empty()) return std::nullopt;
    return ausZeile(r, 0, Tindex, Streifennr);
}

std::vector<pelk32_schuss> LeseSchuesse(const Database& db, int32_t Tindex, const AnsiString& Streifennr)
{
    const SqlTable r = db.Query("SELECT Ringwert, Ringwert_z, x, y, Kflag, Ergnr FROM Schuss "
                                "WHERE Tindex = ? AND Streifennr = ? ORDER BY Ergnr ASC;",
                                {SqlInt(Tindex), SqlText(Streifennr)});
    std::vector<pelk32_schuss> v;
    for (int i = 0; i < r.RowCount(); ++i) v.push_back(ausZeile(r, i, Tindex, Streifennr));
    return v;
}

AnsiString SchuetzenNameText(const Database& db, int32_t Tindex, const AnsiString& Streifennr)
{
    const SqlTable m = db.Query("SELECT Mschnameheim, Mschnamegast FROM Mannschaft WHERE Tindex = ?;", {SqlInt(Tindex)});
    // Without a Mannschaft row for the Tindex the text is empty, even when the shooter exists.
    if (m.Empty()) return AnsiString();
    const SqlTable e = db.Query("SELECT Sname, Heimflag FROM Ergebnisse WHERE Tindex = ? AND Streifennr = ?;",
                                {SqlInt(Tindex), SqlText(Streifennr)});
    AnsiString text;
    bool heim = false;
    // Without an Ergebnisse row the name is empty and heim stays false, giving ", " followed by
    // the guest team's name.
    if (!e.Empty()) {
        text = e.Cell(0, 0);
        heim = e.Int(0, 1) != 0;
    }
    // A non-zero Heimflag picks the home team's name; zero picks the guest team's.
    return text + ", " + (heim ? m.Cell(0, 0) : m.Cell(0, 1));
}
