// Storage of line-ups on real club and leader databases.
#include "app/Konfig.h"
#include "lineup/AufstellungStore.h"
#include "support/Fixtures.h"
#include "support/LineupLeaderData.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <tuple>

namespace {

// One Ergebnisse row as read back, with the text columns kept as strings so that a stored "0" can
// be told apart from an empty value.
struct Ergebnis {
    std::string passnr, name, streifen;
    int ergsumme;
    int sbtyp;
};

// Ergebnisse rows of a line-up by (Heimflag, Ergnr).
std::map<std::pair<int, int>, Ergebnis> ErgebnisZeilen(int tindex)
{
    // Keyed by (Heimflag, Ergnr) so a test can check with count() that a row is absent and look up
    // each side and row directly; if two rows share a key, the last one read wins.
    std::map<std::pair<int, int>, Ergebnis> m;
    const SqlTable t = VereinDb.Query(
        "SELECT Heimflag, Ergnr, Passnr, Sname, Streifennr, Ergsumme, Sbtyp FROM Ergebnisse WHERE Tindex = ?;", {SqlInt(tindex)});
    for (int i = 0; i < t.RowCount(); ++i)
        m[{static_cast<int>(t.Int(i, 0)), static_cast<int>(t.Int(i, 1))}] = {t.Cell(i, 2).str(), t.Cell(i, 3).str(),
                                                                             t.Cell(i, 4).str(), static_cast<int>(t.Int(i, 5)),
                                                                             static_cast<int>(t.Int(i, 6))};
    return m;
}

// Returns the first column of the first result row as an int, so it is only meant for single-value
// queries such as COUNT(*).
int Anzahl(const char* sql)
{
    return static_cast<int>(VereinDb.Query(sql).Int(0, 0));
}

// A line-up entered by hand (WklModus false) with the header filled in and every shooter row left
// empty; each test fills the Heim and Gast rows it needs.
Aufstellung HandAufstellung(int disc = 1)
{
    Aufstellung a;
    a.Diszindex = disc;
    a.WklModus = false;
    a.Mklname = "Kreisklasse";
    a.Dgnr = "2";
    a.Dgtermin = "3.10.2026";
    a.Sortflag = 1;
    a.Mschstaerke = "4";
    a.Mschnameheim = "SV Tell I";
    a.Mschnamegast = "Gastmannschaft";
    return a;
}

// sqlite3_get_autocommit returns nonzero only while no transaction is open, so true means a save
// or delete either committed or rolled back and left nothing pending.
bool KeineOffeneTransaktion() { return sqlite3_get_autocommit(VereinDb.Handle()) != 0; }

// Pass number, name and lane present: the eight states, one per row.
struct Belegung { bool passnr, name, streifen; };
// Index 0 is the all-empty state and the only one with no field set; the other seven each hold at
// least one value.
const Belegung kBelegungen[8] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true},
                                 {true, true, false},   {true, false, true},  {false, true, true},  {true, true, true}};

// r makes the values distinct per row: pass 500+r, name "Name r", lane "Lr". For example, state
// {false, false, true} with r = 3 gives {"", "", "L3"}.
AufstellungZeile ZeileFuer(const Belegung& b, int r)
{
    return {b.passnr ? AnsiString::Format("%d", 500 + r) : AnsiString(), b.name ? AnsiString::Format("Name %d", r) : AnsiString(),
            b.streifen ? AnsiString::Format("L%d", r) : AnsiString()};
}

// Each test gets fresh database and message-box members, so no stored rows or recorded boxes carry
// over between tests.
class LineupStore : public testing::Test {
protected:
    TestDatabases dbs;
    ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(LineupStore, NewLineUpStoresEveryRowThatHoldsAnything)
{
    Aufstellung a = HandAufstellung(0);
    for (int r = 0; r < 8; ++r) {
        a.Heim[r] = ZeileFuer(kBelegungen[r], r);
        // Guest rows use r+20 so their values never equal the home row's and a mix-up between the
        // sides would show.
        a.Gast[r] = ZeileFuer(kBelegungen[r], r + 20);
    }
    // Index -2 asks for a new line-up; the Tindex it received comes back in the status.
    const SpeicherStatus st = SaveMannschaftsaufstellung(a, -2);
    ASSERT_EQ(st.ergebnis, SpeicherErgebnis::Gespeichert);
    const auto rows = ErgebnisZeilen(st.Tindex);
    for (int r = 0; r < 8; ++r)
        for (int heim : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "row " << r << " heim " << heim);
            // Only row 0, the all-empty state, must be missing; a row with just a lane or just a
            // name is still stored.
            const bool belegt = r != 0;
            ASSERT_EQ(rows.count({heim, r}), belegt ? 1u : 0u);
            if (!belegt) continue;
            const AufstellungZeile z = ZeileFuer(kBelegungen[r], heim ? r : r + 20);
            const Ergebnis& e = rows.at({heim, r});
            // An empty pass number is stored and read back as "0".
            EXPECT_EQ(e.passnr, z.Passnr.IsEmpty() ? "0" : z.Passnr.str());
            EXPECT_EQ(e.name, z.Sname.str());
            EXPECT_EQ(e.streifen, z.Streifennr.str());
            EXPECT_EQ(e.ergsumme, 0);
            EXPECT_EQ(e.sbtyp, 0);  // Scheibentypindex of discipline 0
        }
    // A successful save shows no message box.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LineupStore, ChangedLineUpKeepsTheResultsOfEveryRowThatStillHoldsAShooter)
{
    // Rows 0..7 exist with results and get the eight states; rows 8..14 are new with the same states.
    const int t = InsertTestMannschaft(3, 0, "SV Tell I", "Gastmannschaft");
    // The Ergnr of each row is r and its Ergsumme is 95, so the assertions below can tell kept
    // results from new rows, whose sum is 0.
    for (int r = 0; r < 8; ++r) InsertTestErgebnis(t, {1, 900 + r, "Alt", Ansi("A") + std::to_string(r), r, 95, 950});
    Aufstellung a = HandAufstellung(0);
    for (int r = 0; r < 8; ++r) a.Heim[r] = ZeileFuer(kBelegungen[r], r);
    // Rows 8 to 14 get states 1 to 7, so none of the new rows is empty.
    for (int r = 8; r < 15; ++r) a.Heim[r] = ZeileFuer(kBelegungen[r - 7], r);

    ASSERT_EQ(SaveMannschaftsaufstellung(a, t).ergebnis, SpeicherErgebnis::Gespeichert);
    const auto rows = ErgebnisZeilen(t);
    EXPECT_EQ(rows.count({1, 0}), 0u) << "an emptied row is deleted";
    for (int r = 1; r < 8; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(rows.count({1, r}), 1u);
        const Ergebnis& e = rows.at({1, r});
        EXPECT_EQ(e.ergsumme, 95) << "results stay";
        EXPECT_EQ(e.name, a.Heim[r].Sname.str());
        EXPECT_EQ(e.streifen, a.Heim[r].Streifennr.str());
        EXPECT_EQ(e.passnr, a.Heim[r].Passnr.IsEmpty() ? "0" : a.Heim[r].Passnr.str());
    }
    for (int r = 8; r < 15; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(rows.count({1, r}), 1u);
        EXPECT_EQ(rows.at({1, r}).ergsumme, 0);
    }
    // 14 rows: rows 1 to 7 kept with their results, plus the seven new rows 8 to 14; row 0 was
    // deleted.
    EXPECT_EQ(rows.size(), 14u);
    // A shooter without a pass number survives a second save with his results.
    ASSERT_EQ(SaveMannschaftsaufstellung(a, t).ergebnis, SpeicherErgebnis::Gespeichert);
    // Row 6 has state {false, true, true}, a name and lane but no pass number, so the second save
    // must still match it to its stored row.
    EXPECT_EQ(ErgebnisZeilen(t).at({1, 6}).ergsumme, 95);
}

TEST_F(LineupStore, EmptiedRowOfAnotherTargetTypeStays)
{
    // Discipline 1 has target type 3; the stored row has type 0.
    const int t = InsertTestMannschaft(0, 1, "SV Tell I", "Gastmannschaft");
    // A guest row (Heimflag 0) with Ergnr 2 and results; HandAufstellung(1) leaves Gast[2] empty,
    // yet the row must stay because its target type differs from the discipline's.
    InsertTestErgebnis(t, {0, 77, "Gast", "5", 2, 80, 800});
    ASSERT_EQ(SaveMannschaftsaufstellung(HandAufstellung(1), t).ergebnis, SpeicherErgebnis::Gespeichert);
    EXPECT_EQ(ErgebnisZeilen(t).count({0, 2}), 1u);
}

TEST_F(LineupStore, RoundTripByHand)
{
    Aufstellung a = HandAufstellung(1);
    a.Heim[0] = {"9876543210", "Meier, Hans", "07"};
    a.Heim[3] = {"", "Ohne Pass", "3"};
    a.Gast[14] = {"42", Ansi("Müller, Jörg"), "B1"};
    const SpeicherStatus st = SaveMannschaftsaufstellung(a, -2);
    ASSERT_EQ(st.ergebnis, SpeicherErgebnis::Gespeichert);
    // Saving moves the global current-discipline index to the discipline of the saved line-up.
    EXPECT_EQ(Konfigdaten.AktDisziplinIndex, 1);

    Aufstellung b;
    ASSERT_TRUE(LoadMannschaftsaufstellung(st.Tindex, b));
    EXPECT_FALSE(b.WklModus);
    EXPECT_EQ(b.Diszindex, 1);
    EXPECT_EQ(b.Mklname, "Kreisklasse");
    // A line-up saved by hand reads back its class index as -1.
    EXPECT_EQ(b.Mklindex, -1);
    EXPECT_EQ(b.Dgnr, "2");
    EXPECT_EQ(b.Dgtermin, "3.10.2026");
    EXPECT_EQ(b.Sortflag, 1);
    EXPECT_EQ(b.Mschstaerke, "4");
    EXPECT_EQ(b.Mschnameheim, "SV Tell I");
    EXPECT_EQ(b.Mschnamegast, "Gastmannschaft");
    EXPECT_EQ(b.Heim[0].Passnr, "9876543210");
    EXPECT_EQ(b.Heim[0].Streifennr, "7");  // the lane column keeps digits as a number
    EXPECT_EQ(b.Heim[3].Passnr, "");
    EXPECT_EQ(b.Heim[3].Sname, "Ohne Pass");
    EXPECT_EQ(b.Gast[14].Sname.str(), Ansi("Müller, Jörg"));
    const SqlTable m = VereinDb.Query("SELECT Vrnrheim, Rmschnrheim, Vrnrgast, Rmschnrgast FROM Mannschaft;");
    // A save by hand stores 0 for both clubs and both team numbers.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.Int(0, c), 0);
}

TEST_F(LineupStore, RoundTripWithLeaderDataStoresThePairingAndMovesTheDisciplinesChoice)
{
    FillLineupLeaderData();
    const auto paarungen = LoadPaarungen(0, "Kreisliga", 0);
    ASSERT_EQ(paarungen.size(), 3u);
    Aufstellung a = HandAufstellung(0);
    a.WklModus = true;
    a.Mklname = "Kreisliga";
    a.Mklindex = 1;
    a.Dgindex = 0;
    a.Dgnr = "1";
    a.Paarindex = 2;
    // Pairing 2 is "SG Adler II - SSV Moor I", so the stored numbers below are home club 2, team
    // 2, and guest club 3, team 1.
    a.Paarung = PaarungFuerSpeichern(paarungen, a.Paarindex);
    a.Heim[1] = {"1001", "Meier, Hans", "4"};
    const SpeicherStatus st = SaveMannschaftsaufstellung(a, -2);
    ASSERT_EQ(st.ergebnis, SpeicherErgebnis::Gespeichert);

    const SqlTable m = VereinDb.Query("SELECT Vrnrheim, Rmschnrheim, Vrnrgast, Rmschnrgast, Paarindex, Mklindex FROM Mannschaft;");
    EXPECT_EQ(m.Int(0, 0), 2);
    EXPECT_EQ(m.Int(0, 1), 2);
    EXPECT_EQ(m.Int(0, 2), 3);
    EXPECT_EQ(m.Int(0, 3), 1);
    EXPECT_EQ(m.Int(0, 4), 2);
    EXPECT_EQ(m.Int(0, 5), 1);
    // A save in WklModus writes its Dgindex and Mklindex into the discipline's Disznamen row as
    // the next default choice.
    const SqlTable d = VereinDb.Query("SELECT Kampfindex, Mklindex FROM Disznamen WHERE Nr = 0;");
    EXPECT_EQ(d.Int(0, 0), 0);
    EXPECT_EQ(d.Int(0, 1), 1);

    Aufstellung b;
    ASSERT_TRUE(LoadMannschaftsaufstellung(st.Tindex, b));
    EXPECT_TRUE(b.WklModus);
    EXPECT_EQ(b.Mklindex, 1);
    EXPECT_EQ(b.Dgindex, 0);
    EXPECT_EQ(b.Paarindex, 2);
    EXPECT_EQ(b.Heim[1].Passnr, "1001");

    // No selected pairing stores the first; saving by hand stores no club numbers and keeps the choice.
    EXPECT_EQ(PaarungFuerSpeichern(paarungen, -1).Heimvrnr, 3);
    // Index -1 falls back to the first pairing, whose home club is 3; an empty list gives club
    // number 0.
    EXPECT_EQ(PaarungFuerSpeichern({}, 0).Heimvrnr, 0);
    Aufstellung h = HandAufstellung(0);
    h.Mklindex = 5;
    h.Dgindex = 5;
    ASSERT_EQ(SaveMannschaftsaufstellung(h, -2).ergebnis, SpeicherErgebnis::Gespeichert);
    // Mklindex stays 1 although h asked for 5: a save by hand leaves the stored choice alone.
    EXPECT_EQ(VereinDb.Query("SELECT Mklindex FROM Disznamen WHERE Nr = 0;").Int(0, 0), 1);
}

TEST_F(LineupStore, MatchNumberAndTeamStrengthAreCoerced)
{
    // Leading digits are read ("3a" gives 3), and text without digits or a zero becomes 1.
    const std::tuple<const char*, int> dgnr[] = {{"3a", 3}, {"", 1}, {"x", 1}, {"0", 1}, {"12", 12}};
    for (const auto& [text, wert] : dgnr) EXPECT_EQ(DgnrAusText(text), wert) << text;
    // The strength is clamped to 1..15: "99" becomes 15, while "0" and "" become 1.
    const std::tuple<const char*, int> staerke[] = {{"0", 1}, {"99", 15}, {"", 1}, {"4", 4}, {"15", 15}};
    for (const auto& [text, wert] : staerke) EXPECT_EQ(MschstaerkeAusText(text), wert) << text;
    Aufstellung a = HandAufstellung(1);
    a.Mklname = "";
    a.Dgnr = "3a";
    a.Mschstaerke = "99";
    ASSERT_EQ(SaveMannschaftsaufstellung(a, -2).ergebnis, SpeicherErgebnis::Gespeichert);
    const SqlTable m = VereinDb.Query("SELECT Mklname, Dgnr, Mschstaerke FROM Mannschaft;");
    // An empty class name is stored as a single space.
    EXPECT_EQ(m.Cell(0, 0), " ");
    EXPECT_EQ(m.Int(0, 1), 3);
    EXPECT_EQ(m.Int(0, 2), 15);
}

TEST_F(LineupStore, NewTindexFollowsTheHighestNumber)
{
    // An empty table gives 0; otherwise the result is one above the highest Tindex.
    EXPECT_EQ(NeuerTindex(), 0);
    for (int t : {0, 1, 5}) InsertTestMannschaft(t, 0, "H", "G");
    // Gaps are not reused: with 0, 1 and 5 present the next is 6.
    EXPECT_EQ(NeuerTindex(), 6);
    InsertTestMannschaft(10, 0, "H", "G");
    InsertTestMannschaft(9, 0, "H", "G");
    // Insertion order does not matter: 10 then 9 still gives 11.
    EXPECT_EQ(NeuerTindex(), 11);
    const SpeicherStatus st = SaveMannschaftsaufstellung(HandAufstellung(), -2);
    EXPECT_EQ(st.Tindex, 11);
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mannschaft WHERE Tindex = 11;"), 1);
}

TEST_F(LineupStore, DefaultLineUpIsReplacedOnlyForItsDisciplineAndHomeTeam)
{
    // Inserts one default line-up row directly, bypassing the store.
    auto vorgabe = [](int disc, const char* name, int64_t passnr, const char* sname, int pos) {
        VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (?, ?, ?, ?, ?);",
                      {SqlInt(disc), SqlText(name), SqlInt(passnr), SqlText(sname), SqlInt(pos)});
    };
    vorgabe(0, "SV Tell I", 1, "Alt Eins", 0);
    vorgabe(0, "SV Tell I", 2, "Alt Zwei", 5);
    // This row (other discipline) and the next (other team) must survive the save; only the two
    // rows above belong to discipline 0 and "SV Tell I".
    vorgabe(1, "SV Tell I", 3, "Andere Disziplin", 0);
    vorgabe(0, "SV Tell II", 4, "Andere Mannschaft", 0);

    Aufstellung a = HandAufstellung(0);
    a.Heim[0] = {"11", "Neu Eins", "1"};
    a.Heim[1] = {"", "Ohne Pass", "2"};
    a.Heim[2] = {"0", "Pass Null", "3"};
    a.Heim[4] = {"9876543210", "Lang", "4"};
    a.Gast[0] = {"99", "Gast", "5"};
    ASSERT_EQ(SaveMannschaftsaufstellung(a, -2).ergebnis, SpeicherErgebnis::Gespeichert);

    const AufstellungTeam t = LoadMschvorgabe(0, "SV Tell I");
    EXPECT_EQ(t[0].Passnr, "11");
    EXPECT_EQ(t[0].Sname, "Neu Eins");
    EXPECT_EQ(t[4].Passnr, "9876543210");
    for (int r : {1, 2, 3, 5}) EXPECT_TRUE(t[r].Passnr.IsEmpty()) << r;
    // Only home rows with a nonzero pass number become defaults: rows 0 and 4. The empty pass in
    // row 1 and the "0" in row 2 are skipped, and the old row at position 5 is gone.
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mschvorgabe WHERE Diszindex = 0 AND Mschname = 'SV Tell I';"), 2);
    EXPECT_EQ(LoadMschvorgabe(1, "SV Tell I")[0].Sname, "Andere Disziplin");
    EXPECT_EQ(LoadMschvorgabe(0, "SV Tell II")[0].Sname, "Andere Mannschaft");
    // Guest rows never go into the default line-up.
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mschvorgabe WHERE Passnr = 99;"), 0);
}

TEST_F(LineupStore, DuplicateLanesAndPassNumbersAreRefusedAndNothingIsWritten)
{
    struct Fall {
        const char* was;
        AufstellungZeile heim0, gast5;
        Doppelung::Art art;
        const char* meldung;
    };
    // Lanes and pass numbers are compared by value ("7" equals "007", "4711" equals "04711"). The
    // report names the later row, guest row 5, and quotes its text as typed.
    const Fall faelle[] = {
        {"lane twice", {"1", "A", "12"}, {"2", "B", "12"}, Doppelung::Streifen, "Streifennr. 12 bereits vorhanden!"},
        {"lane stored alike", {"1", "A", "7"}, {"2", "B", "007"}, Doppelung::Streifen, "Streifennr. 007 bereits vorhanden!"},
        {"pass twice", {"4711", "A", "1"}, {"4711", "B", "2"}, Doppelung::Passnr, "Passnr. 4711 bereits vorhanden!"},
        {"pass by value", {"4711", "A", "1"}, {"04711", "B", "2"}, Doppelung::Passnr, "Passnr. 04711 bereits vorhanden!"},
    };
    const int t = InsertTestMannschaft(0, 0, "SV Tell I", "Gast");
    InsertTestErgebnis(t, {1, 5, "Vorher", "1", 0, 90, 900});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Aufstellung a = HandAufstellung(0);
        a.Heim[0] = f.heim0;
        a.Gast[5] = f.gast5;
        // Both a new line-up (-2) and the existing one t must be refused.
        for (int tindex : {-2, t}) {
            const SpeicherStatus st = SaveMannschaftsaufstellung(a, tindex);
            ASSERT_EQ(st.ergebnis, SpeicherErgebnis::Doppelt);
            EXPECT_EQ(st.doppelt->art, f.art);
            EXPECT_FALSE(st.doppelt->heim);
            EXPECT_EQ(st.doppelt->zeile, 5);
            EXPECT_EQ(st.doppelt->Meldung(), f.meldung);
        }
    }
    // Nothing was written: still one line-up, its old row unchanged and no default rows.
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mannschaft;"), 1);
    EXPECT_EQ(ErgebnisZeilen(t).at({1, 0}).name, "Vorher");
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mschvorgabe;"), 0);
    // Empty lanes and missing pass numbers are no duplicates.
    Aufstellung leer = HandAufstellung(0);
    leer.Heim[0] = {"", "A", ""};
    leer.Heim[1] = {"0", "B", ""};
    // An empty lane and pass number "0" count as absent, so they never collide.
    EXPECT_FALSE(FindeDoppelung(leer).has_value());
}

TEST_F(LineupStore, IndexMinusOneIsNeverSavedOrDeleted)
{
    const int t = InsertTestMannschaft(0, 0, "H", "G");
    InsertTestErgebnis(t, {1, 5, "A", "1", 0});
    EXPECT_EQ(SaveMannschaftsaufstellung(HandAufstellung(), -1).ergebnis, SpeicherErgebnis::UngueltigerIndex);
    EXPECT_FALSE(DeleteMannschaft(-1));
    // GetTindex returns its argument only when a line-up with that Tindex exists and -1 otherwise;
    // only Tindex 0 was inserted here.
    EXPECT_EQ(GetTindex(-1), -1);
    EXPECT_EQ(GetTindex(1), -1);
    EXPECT_EQ(GetTindex(0), 0);
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mannschaft;"), 1);
    // The refused save for index -1 wrote no result rows under that index.
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Ergebnisse WHERE Tindex = -1;"), 0);
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Ergebnisse;"), 1);
}

TEST_F(LineupStore, FailedSaveRollsBackAsAWhole)
{
    const int t = InsertTestMannschaft(0, 0, "Alt Heim", "Alt Gast");
    InsertTestErgebnis(t, {1, 5, "Alt", "1", 0, 90, 900});
    // The last step of a save fails: nothing of the earlier steps may stay.
    VereinDb.ExecQuiet("DROP TABLE Mschvorgabe;");
    Aufstellung a = HandAufstellung(0);
    a.Heim[0] = {"6", "Neu", "2"};
    for (int tindex : {-2, t}) {
        boxes.Clear();
        EXPECT_EQ(SaveMannschaftsaufstellung(a, tindex).ergebnis, SpeicherErgebnis::DbFehler);
        // Exactly one error box is shown per failed save, captioned "Fehler".
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
        // The failure must not leave a transaction open that would swallow later writes.
        EXPECT_TRUE(KeineOffeneTransaktion());
    }
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mannschaft;"), 1);
    EXPECT_EQ(VereinDb.Query("SELECT Mschnameheim FROM Mannschaft;").Cell(0, 0), "Alt Heim");
    EXPECT_EQ(ErgebnisZeilen(t).at({1, 0}).name, "Alt");
    EXPECT_EQ(ErgebnisZeilen(t).size(), 1u);

    // A failing look-up of the existing rows is reported as well, not only failing writes.
    VereinDb.ExecQuiet("ALTER TABLE Ergebnisse RENAME COLUMN Ergnr TO Ergnr_alt;");
    boxes.Clear();
    EXPECT_EQ(SaveMannschaftsaufstellung(a, t).ergebnis, SpeicherErgebnis::DbFehler);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
    EXPECT_TRUE(KeineOffeneTransaktion());
    EXPECT_EQ(VereinDb.Query("SELECT Mschnameheim FROM Mannschaft;").Cell(0, 0), "Alt Heim");
}

TEST_F(LineupStore, DeletingOneLineUpRemovesExactlyItsRows)
{
    for (int t : {4, 7}) {
        InsertTestMannschaft(t, 0, "H", "G");
        InsertTestErgebnis(t, {1, 1, "A", "1", 0});
        InsertTestErgebnis(t, {0, 2, "B", "2", 0});
        // Each line-up gets two shots and one Teiler value, so the deletion can be checked across
        // every dependent table.
        VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert) VALUES (?, '1', 0, 9), (?, '1', 1, 10);",
                      {SqlInt(t), SqlInt(t)});
        VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert) VALUES (?, '1', 0, 55);", {SqlInt(t)});
    }
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (0, 'H', 1, 'A', 0);");
    // The question names the discipline, the class, the match number and the two teams; the
    // inserted line-up has an empty class, hence "Klasse ,".
    EXPECT_EQ(LoeschFrage(4), "Soll die Mannschaftsaufstellung\nLuftgewehr,\nKlasse ,\nDurchgang Nr. 1,\nH - G\n entfernt werden ?");
    ASSERT_TRUE(DeleteMannschaft(4));
    for (const char* tab : {"Mannschaft", "Ergebnisse", "Schuss", "Teiler"}) {
        SCOPED_TRACE(tab);
        const AnsiString sql = AnsiString::Format("SELECT COUNT(*), SUM(Tindex = 4) FROM %s;", tab);
        const SqlTable c = VereinDb.Query(sql);
        // No rows of line-up 4 remain, while rows of line-up 7 keep each table non-empty.
        EXPECT_EQ(c.Int(0, 1), 0);
        EXPECT_GT(c.Int(0, 0), 0);
    }
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Schuss WHERE Tindex = 7;"), 2);
    // Deleting a line-up leaves the default line-ups alone.
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mschvorgabe;"), 1);

    // A failing table rolls the whole deletion back.
    VereinDb.ExecQuiet("DROP TABLE Teiler;");
    EXPECT_FALSE(DeleteMannschaft(7));
    EXPECT_TRUE(KeineOffeneTransaktion());
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mannschaft WHERE Tindex = 7;"), 1);
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Schuss WHERE Tindex = 7;"), 2);
    // Teiler is recreated so that DeleteAlleMannschaften can succeed; it empties all four tables
    // but keeps the defaults.
    VereinDb.ExecQuiet("CREATE TABLE Teiler (Tindex INTEGER, Streifennr STRING, Ergnr INTEGER, Teilerwert INTEGER, Gflag INTEGER);");
    ASSERT_TRUE(DeleteAlleMannschaften());
    for (const char* tab : {"Mannschaft", "Ergebnisse", "Schuss", "Teiler"})
        EXPECT_EQ(VereinDb.Query(AnsiString::Format("SELECT COUNT(*) FROM %s;", tab)).Int(0, 0), 0) << tab;
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Mschvorgabe;"), 1);
}

TEST_F(LineupStore, PairingsAreFilteredAndKeepTheirStoredOrder)
{
    FillLineupLeaderData();
    // With this data, discipline 0 reports 1 and discipline 1 reports 0.
    EXPECT_EQ(CheckWklDisziplin(0), 1);
    EXPECT_EQ(CheckWklDisziplin(1), 0);
    EXPECT_EQ(LoadKlassen(0), (std::vector<AnsiString>{"Kreisliga", "Bezirksliga", "Gauliga"}));
    EXPECT_EQ(GetMklnr(0, "Kreisliga"), 1);
    // An unknown class name gives number 0.
    EXPECT_EQ(GetMklnr(0, "Unbekannt"), 0);
    EXPECT_EQ(GetAnzahlTermine(0, "Kreisliga"), 3);
    EXPECT_EQ(GetAnzahlTermine(0, "Gauliga"), 0);
    EXPECT_EQ(GetTermin(0, "Kreisliga", 1), "02.11.2026");
    // A match index past the last date gives an empty string.
    EXPECT_EQ(GetTermin(0, "Kreisliga", 5), "");

    const auto p = LoadPaarungen(0, "Kreisliga", 0);
    ASSERT_EQ(p.size(), 3u);
    std::vector<std::string> texte;
    for (const _gegner& g : p) texte.push_back(PaarungText(g).str());
    // The pairings keep the stored order rather than being sorted by name; sorting would put "SG
    // Adler II" first.
    EXPECT_EQ(texte, (std::vector<std::string>{"SSV Moor II - SV Tell II", "SV Tell I - SG Adler I", "SG Adler II - SSV Moor I"}));
    EXPECT_EQ(p[1].Disznr, 0);
    EXPECT_EQ(p[1].Mklnr, 1);
    EXPECT_EQ(p[1].Kampfnr, 1);
    EXPECT_TRUE(LoadPaarungen(0, "Gauliga", 0).empty());
    // Dgindex -1 yields no pairings.
    EXPECT_TRUE(LoadPaarungen(0, "Kreisliga", -1).empty());
}

TEST_F(LineupStore, ShootersSortByNumberOrByTextWithoutCase)
{
    FillLineupLeaderData();
    ASSERT_EQ(GetVereinsname(1), AnsiString("SV Tell"));
    EXPECT_FALSE(GetVereinsname(99).has_value());
    // This pass number needs the 64-bit field.
    EXPECT_EQ(GetSchuetzenname(lineupdata::kGrossePassnr), AnsiString("Lang, Nummer"));
    EXPECT_FALSE(GetSchuetzenname(0).has_value());

    // The list is taken by value, so each call sorts its own copy of liste.
    auto nummern = [](std::vector<SchuetzeEintrag> l, int spalte, int richtung) {
        SortSchuetzen(l, spalte, richtung);
        std::vector<int64_t> n;
        for (const auto& s : l) n.push_back(s.Passnr);
        return n;
    };
    const auto liste = LoadSchuetzen(1);
    // Column 0 sorts as numbers; as text, 10 and 100 would come before 9.
    EXPECT_EQ(nummern(liste, 0, 1), (std::vector<int64_t>{9, 10, 100, 1001}));
    EXPECT_EQ(nummern(liste, 0, -1), (std::vector<int64_t>{1001, 100, 10, 9}));
    // "adler" before "Bauer" regardless of case.
    EXPECT_EQ(nummern(liste, 1, 1), (std::vector<int64_t>{10, 9, 1001, 100}));
    EXPECT_EQ(nummern(liste, 1, -1), (std::vector<int64_t>{100, 1001, 9, 10}));
    // Dates as text: 01.12.1990 before 02.01.1980.
    EXPECT_EQ(nummern(liste, 2, 1), (std::vector<int64_t>{10, 1001, 9, 100}));
}

// Shots and Teiler values are found by lane: a shooter moved to another lane, or two shooters
// swapping lanes, take theirs along; a shooter who keeps the lane keeps them.
TEST_F(LineupStore, ShooterMovedToAnotherLaneTakesShotsAndTeilerAlong)
{
    // Anna, Bert and Carl start on lanes 1, 2 and 3 with Ergnr 0, 1 and 2.
    const int t = InsertTestMannschaft(3, 0, "SV Tell I", "Gastmannschaft");
    InsertTestErgebnis(t, {1, 901, "Anna", "1", 0, 95, 950});
    InsertTestErgebnis(t, {1, 902, "Bert", "2", 1, 90, 900});
    InsertTestErgebnis(t, {1, 903, "Carl", "3", 2, 85, 850});
    // Lane 1 gets shots 9 and 10, lane 2 gets 8 and lane 3 gets 7; the Teiler values are ring
    // times 11, so 99, 110, 88 and 77.
    for (const auto& [lane, ring] : std::vector<std::pair<const char*, int>>{{"1", 9}, {"1", 10}, {"2", 8}, {"3", 7}}) {
        VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) "
                      "VALUES (?, ?, 0, ?, ?, 0, 0, 0);",
                      {SqlInt(t), SqlText(lane), SqlInt(ring), SqlInt(ring * 10)});
        VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (?, ?, 0, ?, 1);",
                      {SqlInt(t), SqlText(lane), SqlInt(ring * 11)});
    }
    Aufstellung a = HandAufstellung(0);
    a.Heim[0] = {"901", "Anna", "2"};  // Anna and Bert swap
    // "01" is read as lane 1, so Anna and Bert truly swap lanes.
    a.Heim[1] = {"902", "Bert", "01"};
    a.Heim[2] = {"903", "Carl", "3"};
    ASSERT_EQ(SaveMannschaftsaufstellung(a, t).ergebnis, SpeicherErgebnis::Gespeichert);

    // Returns the chosen column's values for one lane of this line-up, in ascending order.
    auto ringe = [t](const char* tabelle, const char* spalte, const char* lane) {
        std::vector<int> v;
        const SqlTable r = VereinDb.Query(AnsiString::Format("SELECT %s FROM %s WHERE Tindex = ? AND Streifennr = ? ORDER BY 1;",
                                                             spalte, tabelle),
                                          {SqlInt(t), SqlText(lane)});
        for (int i = 0; i < r.RowCount(); ++i) v.push_back(static_cast<int>(r.Int(i, 0)));
        return v;
    };
    EXPECT_EQ(ringe("Schuss", "Ringwert", "2"), (std::vector<int>{9, 10}));  // Anna's
    EXPECT_EQ(ringe("Schuss", "Ringwert", "1"), (std::vector<int>{8}));      // Bert's, "01" stored as 1
    EXPECT_EQ(ringe("Schuss", "Ringwert", "3"), (std::vector<int>{7}));
    EXPECT_EQ(ringe("Teiler", "Teilerwert", "2"), (std::vector<int>{99, 110}));
    EXPECT_EQ(ringe("Teiler", "Teilerwert", "1"), (std::vector<int>{88}));
    // Moving the shots creates and loses no rows: all four are still there.
    EXPECT_EQ(Anzahl("SELECT COUNT(*) FROM Schuss;"), 4);
    EXPECT_TRUE(KeineOffeneTransaktion());
}
