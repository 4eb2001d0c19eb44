/*
 * Sets up the globals and both databases for a test, and inserts team and result rows into the
 * club database.
 */
#include "TestDatabases.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Pflege.h"

TestDatabases::TestDatabases()
{
    InitIntdat();
    SetDefaultKonfiguration();
    // Set after the defaults so it replaces their port.
    Konfigdaten.ComNr = kFehlenderPort;
    VereinDb.Open(Intdat.VereinDbPfad);
    // Each database opens at the path InitIntdat set before its tables are prepared.
    PrepareVereinDb();
    WklDb.Open(Intdat.WklDbPfad);
    RecreateWklTabellen();
}

TestDatabases::~TestDatabases()
{
    WklDb.Close();
    VereinDb.Close();
}

int InsertTestMannschaft(int tindex, int disz, const std::string& heim, const std::string& gast, int mschstaerke,
                         int sortflag, int mklindex)
{
    VereinDb.Exec("INSERT INTO Mannschaft (Tindex, Diszindex, Mklname, Mklindex, Dgindex, Dgnr, Dgtermin, Paarindex, "
                  "Sortflag, Mschstaerke, Vrnrheim, Rmschnrheim, Vrnrgast, Rmschnrgast, Mschnameheim, Mschnamegast) "
                  "VALUES (?, ?, '', ?, 0, 1, '01.10.2026', 0, ?, ?, 0, 1, 0, 1, ?, ?);",
                  {SqlInt(tindex), SqlInt(disz), SqlInt(mklindex), SqlInt(sortflag), SqlInt(mschstaerke), SqlText(heim),
                   SqlText(gast)});
    // The Tindex is the caller's, not generated; the row gets fixed values for match day 1, its
    // date and pairing, and an empty Mklname.
    return tindex;
}

void InsertTestErgebnis(int tindex, const TestShooter& s)
{
    VereinDb.Exec("INSERT INTO Ergebnisse (Tindex, Heimflag, Passnr, Sname, Streifennr, Ergsumme, Ergsumme_z, Sbtyp, Ergnr) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?);",
                  {SqlInt(tindex), SqlInt(s.heimflag), SqlInt(s.passnr), SqlText(s.name), SqlText(s.streifen),
                   SqlInt(s.ergsumme), SqlInt(s.ergsumme_z), SqlInt(s.ergnr)});
}
