/*
 * Tests the club and leader databases used through the VereinDb and WklDb globals. They cover
 * schema preparation, value binding, error reporting, transactions and table repairs, including
 * repairs while another SQLite connection holds a lock. Other tests cover the team-name helper,
 * which appends Roman numerals, and the day-number arithmetic used to judge the age of imported
 * leader data. Every test opens both databases fresh from the paths in Intdat after resetting the
 * default configuration.
 */
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Ligadaten.h"
#include "data/Pflege.h"
#include "platform/Services.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// TearDown clears the date override that the day-number test sets, so no later test sees a fixed
// today.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitIntdat();
        SetDefaultKonfiguration();
        ASSERT_TRUE(VereinDb.Open(Intdat.VereinDbPfad));
        ASSERT_TRUE(WklDb.Open(Intdat.WklDbPfad));
    }
    void TearDown() override
    {
        WklDb.Close();
        VereinDb.Close();
        services::setToday({});
    }
    // Returns the table names of a database in alphabetical order, read from sqlite_master.
    std::vector<std::string> tables(Database& db)
    {
        std::vector<std::string> t;
        for (const auto& r : db.Query("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;").rows)
            t.push_back(r[0].str());
        return t;
    }
    int count(const char* sql) { return int(VereinDb.Query(sql).Int(0, 0)); }
};
}

TEST_F(DbTest, PreparedClubDatabaseHoldsEightTablesAndDefaultRowsOnce)
{
    PrepareVereinDb();
    // Preparing twice must still leave the default disciplines and leader only once.
    PrepareVereinDb();
    EXPECT_EQ(tables(VereinDb), (std::vector<std::string>{"Disznamen", "Ergebnisse", "Mailversand", "Mannschaft",
                                                           "Mschvorgabe", "Schuss", "Teiler", "Wettkampfleiter"}));
    const SqlTable d = VereinDb.Query("SELECT Nr, Bezeichnung, Schproscheibe, Scheibentypindex, Druckername, "
                                      "Mschstaerke, Teilergrenze FROM Disznamen ORDER BY Nr;");
    ASSERT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.Cell(0, 1).str(), "Luftgewehr");
    EXPECT_EQ(d.Int(0, 2), 1);
    EXPECT_EQ(d.Cell(1, 1).str(), "Luftpistole");
    EXPECT_EQ(d.Int(1, 2), 5);
    EXPECT_EQ(d.Int(1, 3), 3);
    // The default printer name is a single space, not an empty text.
    EXPECT_EQ(d.Cell(0, 4).str(), " ");
    EXPECT_EQ(d.Int(0, 5), 4);
    EXPECT_EQ(d.Int(0, 6), 50);
    const SqlTable w = VereinDb.Query("SELECT Nr, Name, Mail FROM Wettkampfleiter;");
    ASSERT_EQ(w.RowCount(), 1);
    EXPECT_EQ(w.Int(0, 0), 1);
    EXPECT_EQ(w.Cell(0, 1).str(), "Wettkampfleiter1");
    EXPECT_EQ(w.Cell(0, 2).str(), "");  // NULL reads as empty
    // The default leader is in charge of both default disciplines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Disznamen d JOIN Wettkampfleiter w ON w.Nr = d.WklNr;"), 2);
}

TEST_F(DbTest, StringColumnsHaveNumericAffinityAndValuesAreBound)
{
    PrepareVereinDb();
    ASSERT_TRUE(VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr) VALUES (?, ?, ?);",
                              {SqlInt(0), SqlText("007"), SqlInt(1)}));
    // The column is declared STRING, which SQLite gives numeric affinity, so the bound text "007"
    // is stored and read back as "7".
    EXPECT_EQ(VereinDb.Query("SELECT Streifennr FROM Schuss;").Cell(0, 0).str(), "7");
    // A text with quotes is a value, never SQL.
    const AnsiString evil = "x'); DROP TABLE Schuss; --";
    ASSERT_TRUE(VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name) VALUES (?, ?);", {SqlInt(5), SqlText(evil)}));
    EXPECT_EQ(VereinDb.Query("SELECT Name FROM Wettkampfleiter WHERE Nr = ?;", {SqlInt(5)}).Cell(0, 0), evil);
    // The quoted text was bound as a value, so the Schuss table still exists with its one row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Schuss;"), 1);
}

TEST_F(DbTest, FailedWriteShowsSqlErrorBoxAndFailedReadShowsNothing)
{
    ScriptedMessageBoxes boxes;
    // A failed read returns an empty table and shows nothing.
    EXPECT_TRUE(VereinDb.Query("SELECT * FROM Gibtsnicht;").Empty());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(VereinDb.Exec("INSERT INTO Gibtsnicht VALUES (1);"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // A failed write shows one box: "Fehler", the statement and the SQLite message, separated by
    // "\n\r".
    EXPECT_EQ(boxes.Shown()[0].text.str(), "Fehler\n\rINSERT INTO Gibtsnicht VALUES (1);\n\rno such table: Gibtsnicht");
    EXPECT_EQ(boxes.Shown()[0].caption.str(), "Fehler");
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted)
{
    PrepareVereinDb();
    {
        Transaction t(VereinDb);
        // Without Commit, the destructor rolls the delete back, so both disciplines remain.
        VereinDb.Exec("DELETE FROM Disznamen;");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Disznamen;"), 2);
    {
        Transaction t(VereinDb);
        VereinDb.Exec("DELETE FROM Disznamen WHERE Nr = ?;", {SqlInt(1)});
        EXPECT_TRUE(t.Commit());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Disznamen;"), 1);
}

TEST_F(DbTest, RepairsCreateMissingTablesAndAddMissingColumnsKeepingRows)
{
    PrepareVereinDb();
    // usable tables keep their rows and get no probe row
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (99, 'A', 1, 'Test', 0);");
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (0, '1', 0, 123, 1);");
    // Returns 1 for a table that is already usable, and neither check adds or removes rows.
    EXPECT_EQ(CheckMschvorgabeTabelle(), 1);
    CheckTeilerTabelle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Mschvorgabe;"), 1);  // even a row that looks like a probe is the user's
    EXPECT_EQ(count("SELECT COUNT(*) FROM Teiler;"), 1);

    // tables of an older schema get the missing columns with their types; their rows stay
    VereinDb.Exec("DROP TABLE Mschvorgabe;");
    VereinDb.Exec("CREATE TABLE Mschvorgabe (Diszindex INTEGER, Passnr INTEGER);");
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Passnr) VALUES (0, 4711);");
    VereinDb.Exec("DROP TABLE Teiler;");
    VereinDb.Exec("CREATE TABLE Teiler (Tindex INTEGER, Streifennr STRING, Ergnr INTEGER, Teilerwert INTEGER);");
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert) VALUES (3, '2', 9, 77);");
    // Returns 0 when it had to complete an older table. The missing columns are appended after the
    // existing ones with their declared types, and the old rows get NULL in them, which reads as
    // "".
    EXPECT_EQ(CheckMschvorgabeTabelle(), 0);
    CheckTeilerTabelle();
    EXPECT_EQ(VereinDb.Query("SELECT Diszindex, Passnr, Posindex FROM Mschvorgabe;").rows,
              (std::vector<std::vector<AnsiString>>{{"0", "4711", ""}}));
    EXPECT_EQ(VereinDb.Query("SELECT Tindex, Teilerwert, Gflag FROM Teiler;").rows,
              (std::vector<std::vector<AnsiString>>{{"3", "77", ""}}));
    const SqlTable typen = VereinDb.Query("SELECT name, type FROM pragma_table_info('Mschvorgabe') ORDER BY cid;");
    EXPECT_EQ(typen.rows, (std::vector<std::vector<AnsiString>>{{"Diszindex", "INTEGER"}, {"Passnr", "INTEGER"},
                                                                {"Mschname", "STRING"}, {"Sname", "STRING"},
                                                                {"Posindex", "INTEGER"}}));
    // a completed table is left as it is at the next start
    EXPECT_EQ(CheckMschvorgabeTabelle(), 1);

    // a missing table comes back with the current columns
    VereinDb.Exec("DROP TABLE Teiler;");
    CheckTeilerTabelle();
    std::vector<std::string> cols;
    // A dropped Teiler table is created again with all five current columns.
    ASSERT_TRUE(VereinDb.TableColumns("Teiler", cols));
    EXPECT_EQ(cols.size(), 5u);
}

TEST_F(DbTest, PreparingADatabaseAnotherProgramHoldsShowsNoBoxAndChangesNothing)
{
    PrepareVereinDb();
    VereinDb.Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Intdat.VereinDbPfad.c_str(), &other), SQLITE_OK);
    // A writer holds the database (reads still work), then one that holds it whole.
    for (const char* sperre : {"BEGIN IMMEDIATE;", "BEGIN EXCLUSIVE;"}) {
        SCOPED_TRACE(sperre);
        ASSERT_EQ(sqlite3_exec(other, sperre, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(VereinDb.Open(Intdat.VereinDbPfad));
        // A short busy timeout makes each blocked statement give up after 50 ms instead of
        // waiting.
        sqlite3_busy_timeout(VereinDb.Handle(), 50);
        ScriptedMessageBoxes boxes;
        PrepareVereinDb();
        EXPECT_TRUE(boxes.Shown().empty());
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
        // After the lock is released, the default rows are still there exactly once, so the
        // blocked preparation changed nothing.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Disznamen;"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Wettkampfleiter;"), 1);
        VereinDb.Close();
    }
    sqlite3_close(other);
}

TEST_F(DbTest, RepairsKeepRowsWhileAnotherConnectionHoldsAWriteLock)
{
    PrepareVereinDb();
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (0, 'A', 1, 'Huber', 0);");
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (0, '1', 0, 123, 1);");
    VereinDb.Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Intdat.VereinDbPfad.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(VereinDb.Open(Intdat.VereinDbPfad));
    sqlite3_busy_timeout(VereinDb.Handle(), 50);
    {
        ScriptedMessageBoxes boxes;
        // Both repairs run against an exclusively locked database. Afterwards the user's rows must
        // still be there.
        CheckMschvorgabeTabelle();
        CheckTeilerTabelle();
    }
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Mschvorgabe;"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Teiler;"), 1);
}

TEST_F(DbTest, RecreateWklTabellenLeavesSixteenEmptyTables)
{
    RecreateWklTabellen();
    WklDb.Exec("INSERT INTO Vereine_gau (Nummer, Name) VALUES (1, 'X');");
    // Recreating drops the filled table and builds all 16 tables again empty.
    RecreateWklTabellen();
    EXPECT_EQ(tables(WklDb).size(), 16u);
    EXPECT_TRUE(WklDb.Query("SELECT * FROM Vereine_gau;").Empty());
}

TEST_F(DbTest, TeamNamesWithRomanNumerals)
{
    RecreateWklTabellen();
    WklDb.Exec("INSERT INTO Vereine_gau (Nummer, Name) VALUES (?, ?);", {SqlInt(7), SqlText(Ansi("SV Tell Mühlheim"))});
    const std::string n = Ansi("SV Tell Mühlheim");
    struct Case { int team; std::string want; };
    const Case cases[] = {{1, n + " I"},  {4, n + " IV"},   {9, n + " IX"}, {14, n + " XIV"}, {19, n + " XIX"},
                          {20, n + " XX"}, {0, n + "  "}, {-1, n + "  "}, {21, n + " "}};
    for (const auto& c : cases) EXPECT_EQ(GetMannschaftsname(7, c.team).str(), c.want) << c.team;
    // An unknown club number gives an empty name.
    EXPECT_EQ(GetMannschaftsname(8, 1).str(), "");
    WklDb.Exec("INSERT INTO Vereine_gau (Nummer, Name) VALUES (?, ?);", {SqlInt(9), SqlText(std::string(300, 'L'))});
    // A 300-character club name comes back cut to 199 characters.
    EXPECT_EQ(GetMannschaftsname(9, 1).Length(), 199);
}

TEST_F(DbTest, DayNumbersAndAgeOfLeaderData)
{
    struct Case { QDate d; int32_t want; };
    // The number is years since 2000 times 365, plus the days before the month, plus the day, with
    // no leap days. For 2026-03-01 that is 26·365 + 59 + 1, and 2024-03-01 gives the same 60
    // despite the leap year.
    const Case cases[] = {{QDate(2026, 3, 1), 26 * 365 + 60}, {QDate(2024, 3, 1), 24 * 365 + 60},
                          {QDate(2026, 12, 31), 26 * 365 + 365}, {QDate(2000, 1, 1), 1}};
    for (const auto& c : cases) EXPECT_EQ(GetTagesnummer(c.d), c.want) << c.d.toString().toStdString();
    // Months outside 1 to 12 have no days before them.
    EXPECT_EQ(GetTageVorMonat(0), 0);
    EXPECT_EQ(GetTageVorMonat(13), 0);

    struct Age { QDate import, today; bool old; };
    // Import on day 26·365+59: today five days later counts as old, four days later does not.
    // Across a year end, three days is not old. A today earlier than the import never counts as
    // old.
    const Age ages[] = {{QDate(2026, 2, 28), QDate(2026, 3, 5), true},
                        {QDate(2026, 2, 28), QDate(2026, 3, 4), false},
                        {QDate(2026, 12, 31), QDate(2027, 1, 3), false},
                        {QDate(2026, 12, 10), QDate(2026, 12, 1), false}};  // clock turned back
    for (const auto& a : ages) {
        Konfigdaten.Importtag = GetTagesnummer(a.import);
        services::setToday([d = a.today] { return d; });
        EXPECT_EQ(CheckWklDatenAlter(), a.old) << a.import.toString().toStdString();
    }
}
