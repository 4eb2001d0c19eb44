// Shots, Teiler values and lane results on a real club database.
#include "capture/ErgSpeicher.h"

#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

namespace {
// The fixture sets up match 4 with two lanes. Lane '7' belongs to shooter A on the home side and
// lane '8' to shooter B on the guest side, as ShooterNameText expects.
class ErfassungSpeicher : public testing::Test {
protected:
    void SetUp() override
    {
        InsertTestMannschaft(4, 0, "Heim", "Gast");
        InsertTestErgebnis(4, {1, 11, "A", "7", 0});
        InsertTestErgebnis(4, {0, 12, "B", "8", 0});
    }
    // Reads the first cell of the first row as an integer. It is meant for COUNT(*) and
    // single-value SELECTs.
    static int64_t Wert(const char* sql) { return VereinDb.Query(sql).Int(0, 0); }

    TestDatabases dbs;
    // Records every message box instead of showing it, so a test can require that none or exactly
    // one appeared.
    ScriptedMessageBoxes boxen;
};
}

TEST_F(ErfassungSpeicher, WritingAShotTwiceKeepsOneRowWithTheSecondValues)
{
    // Fields in order: match 4, lane "7", shot 3, rings 9, tenths 95, x 100, y -20, Kflag 1. The
    // later checks on Ringwert_z, x, y and Kflag read these back.
    pelk32_schuss s{4, "7", 3, 9, 95, 100, -20, 1};
    // Same key as the shot (match 4, lane "7", shot 3), Teiler value 456, Gflag 1.
    pelk32_teiler t{4, "7", 3, 456, 1};
    ASSERT_TRUE(SpeichereSchuss(VereinDb, s, &t));
    s.Ringwert = 10;
    s.Ringwert_z = 104;
    s.Kflag = 0;
    t.Teilerwert = 78;
    t.Gflag = 0;
    // Saving again under the same match, lane and shot number replaces the row instead of adding
    // one, for both Schuss and Teiler.
    ASSERT_TRUE(SpeichereSchuss(VereinDb, s, &t));
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Schuss;"), 1);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Teiler;"), 1);
    const auto gelesen = LeseSchuss(VereinDb, 4, "7", 3);
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(gelesen->Ringwert_z, 104);
    EXPECT_EQ(gelesen->x, 100);
    EXPECT_EQ(gelesen->y, -20);
    EXPECT_EQ(gelesen->Kflag, 0);
    EXPECT_EQ(Wert("SELECT Teilerwert FROM Teiler;"), 78);
    EXPECT_EQ(Wert("SELECT Gflag FROM Teiler;"), 0);
    // The lane result follows, the other lane stays.
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '7';"), 10);
    // With one shot on the lane, the tenths sum is just that shot's 104.
    EXPECT_EQ(Wert("SELECT Ergsumme_z FROM Ergebnisse WHERE Streifennr = '7';"), 104);
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '8';"), 0);
    EXPECT_TRUE(boxen.Shown().empty());
}

TEST_F(ErfassungSpeicher, LaneSumAddsUpAllShots)
{
    // Shots 0 to 9 each have 9 rings and 90+i tenths. That gives a ring sum of 90 and a tenths sum
    // of 90·10 + (0+…+9) = 945.
    for (int i = 0; i < 10; ++i) SpeichereSchuss(VereinDb, {4, "8", i, 9, 90 + i, 0, 0, 0});
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '8';"), 90);
    EXPECT_EQ(Wert("SELECT Ergsumme_z FROM Ergebnisse WHERE Streifennr = '8';"), 945);
    // A missing cell counts 0.
    VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr) VALUES (4, '8', 10);");
    // The added row has a NULL Ringwert, so recalculating still gives 90.
    ASSERT_TRUE(BerechneErgsumme(VereinDb, 4, "8"));
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '8';"), 90);
    // LeseSchuesse returns every row of the lane, including the one without values.
    EXPECT_EQ(LeseSchuesse(VereinDb, 4, "8").size(), 11u);
}

TEST_F(ErfassungSpeicher, EmptyLaneTextWritesNothing)
{
    // A preset result row under the empty lane must keep its 55, proving that the calls below
    // touch nothing.
    VereinDb.Exec("INSERT INTO Ergebnisse (Tindex, Heimflag, Streifennr, Ergsumme, Ergsumme_z) VALUES (4, 1, '', 55, 550);");
    // Each of the four calls refuses an empty lane text and returns false.
    EXPECT_FALSE(SpeichereSchuss(VereinDb, {4, "", 0, 9, 90, 0, 0, 1}));
    EXPECT_FALSE(SpeichereTeiler(VereinDb, {4, "", 0, 100, 1}));
    EXPECT_FALSE(BerechneErgsumme(VereinDb, 4, ""));
    EXPECT_FALSE(LoescheStreifenErgebnisse(VereinDb, 4, ""));
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Schuss;"), 0);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Teiler;"), 0);
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '';"), 55);
}

TEST_F(ErfassungSpeicher, AFailedStepRollsBackTheWholeShot)
{
    // The first shot makes the lane sum 8.
    SpeichereSchuss(VereinDb, {4, "7", 0, 8, 80, 0, 0, 1});
    // The lane result cannot be written: the shot and its Teiler value must not stay either.
    VereinDb.Exec("CREATE TRIGGER sperre BEFORE UPDATE ON Ergebnisse BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    const pelk32_teiler t{4, "7", 1, 250, 1};
    // The trigger aborts the update of the lane result. The call then reports the SQLite message
    // in an error box, and neither the new shot nor its Teiler row remains.
    EXPECT_FALSE(SpeichereSchuss(VereinDb, {4, "7", 1, 10, 100, 0, 0, 1}, &t));
    ASSERT_EQ(boxen.Shown().size(), 1u);
    EXPECT_EQ(boxen.Shown()[0].caption, "Fehler");
    EXPECT_NE(boxen.Shown()[0].text.str().find("gesperrt"), std::string::npos);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Schuss;"), 1);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Teiler;"), 0);
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '7';"), 8);
    // The connection is usable again afterwards.
    VereinDb.Exec("DROP TRIGGER sperre;");
    EXPECT_TRUE(SpeichereSchuss(VereinDb, {4, "7", 1, 10, 100, 0, 0, 1}, &t));
    // The earlier failure leaves no open transaction behind, so the retry succeeds and the sum
    // becomes 8 + 10 = 18.
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '7';"), 18);
}

TEST_F(ErfassungSpeicher, DeletingALaneIsOneTransaction)
{
    // Three shots of 9 rings each with Teiler values, giving the lane sum 27 that the failed
    // delete must keep.
    for (int i = 0; i < 3; ++i) {
        const pelk32_teiler t{4, "7", i, 100 + i, 1};
        SpeichereSchuss(VereinDb, {4, "7", i, 9, 90, 0, 0, 1}, &t);
    }
    SpeichereSchuss(VereinDb, {4, "8", 0, 7, 70, 0, 0, 1});
    // Blocking deletes on Teiler makes deleting the lane fail. The Schuss rows and the sum then
    // stay as well.
    VereinDb.Exec("CREATE TRIGGER sperre BEFORE DELETE ON Teiler BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    EXPECT_FALSE(LoescheStreifenErgebnisse(VereinDb, 4, "7"));
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Schuss WHERE Streifennr = '7';"), 3);
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '7';"), 27);
    VereinDb.Exec("DROP TRIGGER sperre;");
    // Once unblocked, the shots, Teiler values and sum of lane 7 are gone. Lane 8 keeps its shot.
    EXPECT_TRUE(LoescheStreifenErgebnisse(VereinDb, 4, "7"));
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Schuss WHERE Streifennr = '7';"), 0);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Teiler WHERE Streifennr = '7';"), 0);
    EXPECT_EQ(Wert("SELECT Ergsumme FROM Ergebnisse WHERE Streifennr = '7';"), 0);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM Schuss WHERE Streifennr = '8';"), 1);
}

TEST_F(ErfassungSpeicher, ShooterNameText)
{
    // The text is "shooter, team". An unknown lane gives an empty shooter name followed by the
    // guest team, and an unknown match gives an empty string.
    EXPECT_EQ(SchuetzenNameText(VereinDb, 4, "7"), "A, Heim");
    EXPECT_EQ(SchuetzenNameText(VereinDb, 4, "8"), "B, Gast");
    EXPECT_EQ(SchuetzenNameText(VereinDb, 4, "99"), ", Gast");
    EXPECT_EQ(SchuetzenNameText(VereinDb, 77, "7"), "");
}
