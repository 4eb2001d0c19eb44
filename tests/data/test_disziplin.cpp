/*
 * Tests the Disziplin record against the Disznamen table. It checks insert, load, partial save,
 * listing and delete of a discipline together with its line-ups. Muster gives every field a
 * distinct value and ExpectGleich compares all fields, so a swapped column shows as a mismatch.
 * Aufstellung writes one row into each of Mannschaft, Ergebnisse, Schuss and Teiler under a match
 * index, and zeilenVon counts those rows again, so a full line-up counts 4. The fixture prepares
 * the club database, which holds the two default disciplines.
 */
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "data/Pflege.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {
class DisziplinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitIntdat();
        SetDefaultKonfiguration();
        ASSERT_TRUE(VereinDb.Open(Intdat.VereinDbPfad));
        ASSERT_TRUE(WklDb.Open(Intdat.WklDbPfad));
        PrepareVereinDb();
    }
    void TearDown() override
    {
        WklDb.Close();
        VereinDb.Close();
    }
    // Runs a COUNT query with bound parameters and returns the first cell.
    int count(const char* sql, std::initializer_list<SqlValue> p = {}) { return int(VereinDb.Query(sql, p).Int(0, 0)); }

    // One line-up of `disz` under `tindex` with a shooter, a shot and a Teiler value.
    void Aufstellung(int tindex, int disz)
    {
        // The Mannschaft row ties the match index to the discipline. Delete finds line-ups through
        // this row.
        ASSERT_TRUE(VereinDb.Exec("INSERT INTO Mannschaft (Tindex, Diszindex, Mschnameheim) VALUES (?, ?, 'Heim');",
                                  {SqlInt(tindex), SqlInt(disz)}));
        ASSERT_TRUE(VereinDb.Exec("INSERT INTO Ergebnisse (Tindex, Heimflag, Streifennr, Ergnr) VALUES (?, 1, '3', 0);",
                                  {SqlInt(tindex)}));
        ASSERT_TRUE(VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert) VALUES (?, '3', 0, 9);",
                                  {SqlInt(tindex)}));
        ASSERT_TRUE(VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert) VALUES (?, '3', 0, 120);",
                                  {SqlInt(tindex)}));
    }
    int zeilenVon(int tindex)
    {
        int n = 0;
        for (const char* t : {"Mannschaft", "Ergebnisse", "Schuss", "Teiler"})
            n += count((std::string("SELECT COUNT(*) FROM ") + t + " WHERE Tindex = ?;").c_str(), {SqlInt(tindex)});
        return n;
    }
};

// Every field a value of its own, so that two columns mixed up show.
Disziplin Muster(int64_t nr)
{
    Disziplin d;
    d.Nr = nr;
    // The apostrophe and the umlaut check that names are bound and converted, not pasted into SQL.
    d.Bezeichnung = Ansi("Luftgewehr Schüler 'A'");
    d.Saisonname = "2025/2026";
    d.WklNr = 3;
    d.Kampfindex = 4;
    d.Mklindex = 5;
    d.Mschsortflag = 1;
    d.Mschstaerke = 7;
    d.AnzSerien = 6;
    d.Schproscheibe = 2;
    d.Teilergrenze = 80;
    d.Druckername = "Drucker Halle";
    d.Ergfilepfad = "/srv/meldungen";
    d.AnzKpMeldung = 8;
    d.AnzKpmGrafik = 9;
    d.AnzKpoGrafik = 10;
    // GrauwertGrafik gets 70 so that it differs from every other field value.
    d.GrauwertGrafik = 70;
    d.ShowNameFlag = 11;
    d.ShowMschFlag = 12;
    d.ShowScheibeFlag = 13;
    d.Scheibentypindex = 14;
    d.SchussbildFlag = 15;
    d.Zehntelflag = 16;
    return d;
}

void ExpectGleich(const Disziplin& a, const Disziplin& b)
{
    EXPECT_EQ(a.Nr, b.Nr);
    EXPECT_EQ(a.Bezeichnung, b.Bezeichnung);
    EXPECT_EQ(a.Saisonname, b.Saisonname);
    EXPECT_EQ(a.WklNr, b.WklNr);
    EXPECT_EQ(a.Kampfindex, b.Kampfindex);
    EXPECT_EQ(a.Mklindex, b.Mklindex);
    EXPECT_EQ(a.Mschsortflag, b.Mschsortflag);
    EXPECT_EQ(a.Mschstaerke, b.Mschstaerke);
    EXPECT_EQ(a.AnzSerien, b.AnzSerien);
    EXPECT_EQ(a.Schproscheibe, b.Schproscheibe);
    EXPECT_EQ(a.Teilergrenze, b.Teilergrenze);
    EXPECT_EQ(a.Druckername, b.Druckername);
    EXPECT_EQ(a.Ergfilepfad, b.Ergfilepfad);
    EXPECT_EQ(a.AnzKpMeldung, b.AnzKpMeldung);
    EXPECT_EQ(a.AnzKpmGrafik, b.AnzKpmGrafik);
    EXPECT_EQ(a.AnzKpoGrafik, b.AnzKpoGrafik);
    EXPECT_EQ(a.GrauwertGrafik, b.GrauwertGrafik);
    EXPECT_EQ(a.ShowNameFlag, b.ShowNameFlag);
    EXPECT_EQ(a.ShowMschFlag, b.ShowMschFlag);
    EXPECT_EQ(a.ShowScheibeFlag, b.ShowScheibeFlag);
    EXPECT_EQ(a.Scheibentypindex, b.Scheibentypindex);
    EXPECT_EQ(a.SchussbildFlag, b.SchussbildFlag);
    EXPECT_EQ(a.Zehntelflag, b.Zehntelflag);
}
}  // namespace

TEST_F(DisziplinTest, EveryColumnGoesInAndComesBackUnderItsOwnName)
{
    const Disziplin d = Muster(2);
    ASSERT_TRUE(d.Insert(VereinDb));
    // Read back column by column with plain SQL: a round trip alone would not see two names swapped.
    const SqlTable t = VereinDb.Query(
        "SELECT Nr, Bezeichnung, Saisonname, WklNr, Kampfindex, Mklindex, Mschsortflag, Mschstaerke, AnzSerien, "
        "Schproscheibe, Teilergrenze, Druckername, Ergfilepfad, AnzKpMeldung, AnzKpmGrafik, AnzKpoGrafik, "
        "GrauwertGrafik, ShowNameFlag, ShowMschFlag, ShowScheibeFlag, Scheibentypindex, SchussbildFlag, Zehntelflag "
        "FROM Disznamen WHERE Nr = 2;");
    ASSERT_EQ(t.RowCount(), 1);
    const std::vector<std::string> erwartet = {"2",  Ansi("Luftgewehr Schüler 'A'"), "2025/2026", "3", "4", "5", "1", "7",
                                               "6",  "2", "80", "Drucker Halle", "/srv/meldungen", "8", "9", "10", "70",
                                               "11", "12", "13", "14", "15", "16"};
    for (std::size_t c = 0; c < erwartet.size(); ++c) {
        SCOPED_TRACE(t.columns[c].str());
        // The trace names the column, so a failure shows which column holds another field's value.
        EXPECT_EQ(t.Cell(0, int(c)).str(), erwartet[c]);
    }

    const auto geladen = Disziplin::Load(VereinDb, 2);
    ASSERT_TRUE(geladen.has_value());
    ExpectGleich(*geladen, d);
    // Read from the club table, GrauwertGrafikIstZahl is true.
    EXPECT_TRUE(geladen->GrauwertGrafikIstZahl);

    // A new discipline's settings are the ones every discipline starts from.
    ASSERT_TRUE(Disziplin::Neu(3, "Disziplin 4", "2026/2027").Insert(VereinDb));
    const SqlTable n = VereinDb.Query("SELECT * FROM Disznamen WHERE Nr = 3;");
    const SqlTable vorgabe = VereinDb.Query("SELECT * FROM Disznamen WHERE Nr = 0;");  // the default row
    ASSERT_EQ(n.RowCount(), 1);
    // Column 3 onward is compared against the default row; the first three columns are left out.
    for (int c = 3; c < int(n.columns.size()); ++c) {
        SCOPED_TRACE(n.columns[std::size_t(c)].str());
        // The default row's leader is the default leader; a new discipline starts with leader 0.
        if (n.columns[std::size_t(c)].str() == "WklNr") EXPECT_EQ(n.Cell(0, c).str(), "0");
        else EXPECT_EQ(n.Cell(0, c), vorgabe.Cell(0, c));
    }
}

TEST_F(DisziplinTest, SaveWritesOnlyTheNamedColumnsOfItsRow)
{
    ASSERT_TRUE(Muster(2).Insert(VereinDb));
    ASSERT_TRUE(Muster(3).Insert(VereinDb));
    Disziplin d = *Disziplin::Load(VereinDb, 2);
    d.Druckername = "Anderer";
    d.AnzKpmGrafik = 1;
    d.Bezeichnung = "nicht gespeichert";
    d.Zehntelflag = 0;
    // Only the two listed members are written. The changed name and Zehntelflag stay as stored,
    // and discipline 3 stays untouched.
    ASSERT_TRUE(d.Save(VereinDb, {&Disziplin::Druckername, &Disziplin::AnzKpmGrafik}));

    Disziplin erwartet = Muster(2);
    erwartet.Druckername = "Anderer";
    erwartet.AnzKpmGrafik = 1;
    ExpectGleich(*Disziplin::Load(VereinDb, 2), erwartet);
    ExpectGleich(*Disziplin::Load(VereinDb, 3), Muster(3));
}

TEST_F(DisziplinTest, ListsAreOrderedByNrAndReadTheLeaderTableToo)
{
    const std::vector<Disziplin> verein = Disziplin::LoadAll(VereinDb);
    ASSERT_EQ(verein.size(), 2u);
    EXPECT_EQ(verein[0].Bezeichnung.str(), "Luftgewehr");
    EXPECT_EQ(verein[1].Bezeichnung.str(), "Luftpistole");
    EXPECT_EQ(verein[1].Scheibentypindex, 3);

    // The leader's table has columns of its own and lacks most of the club's.
    ASSERT_TRUE(WklDb.Exec(Intdat.CreateTableWkl["Disznamen"]));
    ASSERT_TRUE(WklDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr, Zehntelflag, Vereinsindex) "
                           "VALUES (?, ?, ?, ?, ?, ?);",
                           {SqlInt(5), SqlText("LP Auflage"), SqlText("2025/2026"), SqlInt(2), SqlInt(1), SqlInt(9)}));
    // The rows go in as 5 and then 1, so the list order below must come from sorting by Nr.
    ASSERT_TRUE(WklDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung) VALUES (?, ?);", {SqlInt(1), SqlText("LG")}));
    std::vector<Disziplin> leiter;
    ASSERT_TRUE(Disziplin::TryLoadAll(WklDb, leiter));
    ASSERT_EQ(leiter.size(), 2u);
    EXPECT_EQ(leiter[0].Nr, 1);
    EXPECT_EQ(leiter[1].Nr, 5);
    EXPECT_EQ(leiter[1].Bezeichnung.str(), "LP Auflage");
    EXPECT_EQ(leiter[1].Saisonname.str(), "2025/2026");
    EXPECT_EQ(leiter[1].WklNr, 2);
    EXPECT_EQ(leiter[1].Zehntelflag, 1);
    // Columns the leader's table lacks load as 0, and GrauwertGrafikIstZahl is false.
    EXPECT_EQ(leiter[1].AnzSerien, 0);
    EXPECT_FALSE(leiter[1].GrauwertGrafikIstZahl);
}

TEST_F(DisziplinTest, DeleteTakesTheDisciplinesLineUpsAlongAndNothingElse)
{
    Aufstellung(0, 1);
    Aufstellung(1, 0);
    Aufstellung(2, 1);
    Aufstellung(5, 1);
    ASSERT_TRUE(VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailadrempfaenger) VALUES (1, 'a@b.de');"));
    ASSERT_TRUE(VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr) VALUES (1, 'Heim', 4711);"));

    // Line-ups 0, 2 and 5 belong to discipline 1 and lose all four rows each. Line-up 1 belongs to
    // discipline 0 and keeps its four. Mail and team presets that name discipline 1 stay.
    ASSERT_TRUE(Disziplin::Delete(VereinDb, 1));
    EXPECT_FALSE(Disziplin::Load(VereinDb, 1).has_value());
    EXPECT_TRUE(Disziplin::Load(VereinDb, 0).has_value());
    for (int t : {0, 2, 5}) EXPECT_EQ(zeilenVon(t), 0) << "Tindex " << t;
    EXPECT_EQ(zeilenVon(1), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Mailversand WHERE Disznr = 1;"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Mschvorgabe WHERE Diszindex = 1;"), 1);

    // One line-up, then all of them, with the rows left without a line-up.
    Aufstellung(6, 0);
    ASSERT_TRUE(DeleteAufstellung(VereinDb, 6));
    EXPECT_EQ(zeilenVon(6), 0);
    EXPECT_EQ(zeilenVon(1), 4);
    // A shot under match 9 has no Mannschaft row; deleting all line-ups removes it too.
    ASSERT_TRUE(VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr) VALUES (9, '1', 0);"));
    ASSERT_TRUE(DeleteAlleAufstellungen(VereinDb));
    EXPECT_EQ(zeilenVon(1) + zeilenVon(9), 0);
    // Only the default discipline 0 is left, since discipline 1 was deleted above.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Disznamen;"), 1);
}

TEST_F(DisziplinTest, AMissingDisciplineIsNoRowAndAFailedDeleteLeavesEverything)
{
    std::optional<Disziplin> d = Muster(9);
    // A missing row is a successful read that empties the optional.
    EXPECT_TRUE(Disziplin::TryLoad(VereinDb, 9, d));
    EXPECT_FALSE(d.has_value());
    EXPECT_FALSE(Disziplin::Load(VereinDb, 9).has_value());
    // Saving a discipline that has no row changes no other row.
    ASSERT_TRUE(Muster(9).Save(VereinDb, {&Disziplin::Bezeichnung}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Disznamen WHERE Bezeichnung = ?;", {SqlText(Muster(9).Bezeichnung)}), 0);
    Aufstellung(0, 9);
    ASSERT_TRUE(Disziplin::Delete(VereinDb, 9));  // its line-ups go even without its row
    EXPECT_EQ(zeilenVon(0), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Disznamen;"), 2);

    // A statement that fails midway: the SQL error box, and every row stays.
    Aufstellung(1, 1);
    // The Teiler row of line-up 1 goes with the dropped table, which leaves three rows. Deleting
    // must then fail at the Teiler step and keep those three rows.
    ASSERT_TRUE(VereinDb.Exec("DROP TABLE Teiler;"));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(Disziplin::Delete(VereinDb, 1));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption.str(), "Fehler");
    // The discipline row is still there after the failure, and so are the three line-up rows.
    EXPECT_TRUE(Disziplin::Load(VereinDb, 1).has_value());
    EXPECT_EQ(zeilenVon(1), 3);  // Mannschaft, Ergebnisse, Schuss
    EXPECT_FALSE(DeleteAufstellung(VereinDb, 1));
    EXPECT_EQ(zeilenVon(1), 3);

    // A database without the table: a failed read, told apart from a missing row.
    ASSERT_TRUE(VereinDb.Exec("DROP TABLE Disznamen;"));
    // TryLoad and TryLoadAll return false when the read itself fails. LoadAll gives an empty list
    // in that case.
    EXPECT_FALSE(Disziplin::TryLoad(VereinDb, 0, d));
    std::vector<Disziplin> alle;
    EXPECT_FALSE(Disziplin::TryLoadAll(VereinDb, alle));
    EXPECT_TRUE(Disziplin::LoadAll(VereinDb).empty());
}
