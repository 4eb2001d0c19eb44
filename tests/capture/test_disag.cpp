// Shots of a DISAG machine into the results-entry window: the shot record, the hit position, and
// the whole road over a pseudo-terminal with the simulated machine.
#include "ErfassungsFixture.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/DisagSchuss.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "platform/ModalDialog.h"
#include "platform/SerialPortList.h"
#include "ui/Pelk32EinstellungenDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace std::chrono_literals;

TEST(ErfassungDisag, ShotRecordsAreReadFieldByField)
{
    struct Fall {
        const char* satz;
        int r, rz, t, x, y, kflag, gflag;
        bool schuss;  // a ring value a target can give: digits, point, digits, below 11
    };
    const Fall faelle[] = {
        {"SCH=1;9.8;123.4;90.0;0", 9, 98, 1234, 123, 0, 1, 1, true},
        {"SCH=7;9.8;123.4;90.0", 9, 98, 1234, 123, 0, 1, 1, true},
        // A ten without Teiler counts as Teiler 1, without position.
        {"SCH=1;10.9;0.0;45.0", 10, 109, 1, 0, 0, 0, 0, true},
        {"SCH=1;0.0;0.0;0.0", 0, 0, 0, 0, 0, 0, 0, true},
        // 11 rings and more: no target gives them, the record is no shot.
        {"SCH=1;11.0;12.0;180.0", 11, 110, 120, 0, 12, 1, 1, false},
        // A ring value without a point is no ring value.
        {"SCH=1;11;50.0;90.0", 0, 0, 500, 0, 0, 0, 1, false},
        // A miss has no position: it is not drawn, even with a Teiler.
        {"SCH=3;0.0;2500.0;90.0", 0, 0, 25000, 0, 0, 0, 1, true},
        // Below one unit the position is not trusted.
        {"SCH=1;10.5;0.5;90.0", 10, 105, 5, 0, 0, 0, 0, true},
        // Only the first nine characters of the Teiler count.
        {"SCH=1;9.1;12345678.9;0.0", 9, 91, 12345678, 0, -1234567, 1, 1, true},
        // A direction or Teiler that is no number: the ring value is kept, without position.
        {"SCH=2;9.5;45.3;abc", 9, 95, 453, 0, 0, 0, 0, true},
        {"SCH=2;9.5;45.3;", 9, 95, 453, 0, 0, 0, 0, true},
        {"SCH=2;9.5;45.3;nan", 9, 95, 453, 0, 0, 0, 0, true},
        {"SCH=2;9.5;abc;90.0", 9, 95, 0, 0, 0, 0, 0, true},
        {"SCH=2;x.y;45.3;90.0", 0, 0, 453, 0, 0, 0, 1, false},
        {"SCH=2;9.x;45.3;90.0", 9, 90, 453, 45, 0, 1, 1, false},
        // Missing fields.
        {"SCH=", 0, 0, 0, 0, 0, 0, 0, false},
        {"SCH=5;8.7", 8, 87, 0, 0, 0, 0, 0, true},
        {"SCH=5;10.2", 10, 102, 1, 0, 0, 0, 0, true},
        {"SCH=5;9.3;45.0", 9, 93, 450, 0, 0, 0, 0, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.satz);
        const DisagSchuss d = LeseDisagSchuss(f.satz);
        EXPECT_EQ(d.Ringwert, f.r);
        EXPECT_EQ(d.Ringwert_z, f.rz);
        EXPECT_EQ(d.Teilerwert, f.t);
        EXPECT_EQ(d.x, f.x);
        EXPECT_EQ(d.y, f.y);
        EXPECT_EQ(d.Kflag, f.kflag);
        EXPECT_EQ(d.Gflag, f.gflag);
        EXPECT_EQ(d.Lesbar, f.schuss);
    }
    EXPECT_TRUE(IstDisagSchuss("SCH=1;9.8"));
    EXPECT_FALSE(IstDisagSchuss("STA=1"));
    EXPECT_FALSE(IstDisagSchuss(" SCH=1"));
}

TEST(ErfassungDisag, HitPositionFollowsTheDirectionClockwiseFromTheTop)
{
    struct Fall {
        float winkel;
        int x, y;
    };
    for (const Fall& f : {Fall{0, 0, -100}, Fall{90, 100, 0}, Fall{180, 0, 100}, Fall{270, -100, 0}, Fall{45, 70, -70}}) {
        int32_t x = 99, y = 99;
        ASSERT_TRUE(DisagTrefferlage(100.0f, f.winkel, x, y));
        EXPECT_EQ(x, f.x) << f.winkel;
        EXPECT_EQ(y, f.y) << f.winkel;
    }
}

namespace {
struct Zeile {
    int ringwert, ringwert_z, x, y, kflag;
    bool operator==(const Zeile&) const = default;
};

std::optional<Zeile> SchussZeile(int ergnr)
{
    const SqlTable r = VereinDb.Query(
        "SELECT Ringwert, Ringwert_z, x, y, Kflag FROM Schuss WHERE Tindex = 5 AND Streifennr = '12' AND Ergnr = ?;", {SqlInt(ergnr)});
    if (r.Empty()) return std::nullopt;
    return Zeile{int(r.Int(0, 0)), int(r.Int(0, 1)), int(r.Int(0, 2)), int(r.Int(0, 3)), int(r.Int(0, 4))};
}

std::pair<int, int> TeilerZeile(int ergnr)
{
    const SqlTable r = VereinDb.Query("SELECT Teilerwert, Gflag FROM Teiler WHERE Tindex = 5 AND Streifennr = '12' AND Ergnr = ?;",
                                      {SqlInt(ergnr)});
    return r.Empty() ? std::pair{-1, -1} : std::pair{int(r.Int(0, 0)), int(r.Int(0, 1))};
}

int Zeilen(const char* tabelle)
{
    return int(VereinDb.Query(AnsiString::Format("SELECT COUNT(*) FROM %s;", tabelle)).Int(0, 0));
}
}

class DisagErfassung : public ErfassungsTest {
protected:
    ~DisagErfassung() override { SetModalDialogHandler({}); }

    // Match Tindex 5 of discipline 0 (air-rifle strip, one shot a target, Teiler limit 50) with lane 12.
    void Aufstellung(int anzSerien, int zehntel)
    {
        Disziplin(0, anzSerien, zehntel);
        InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
        InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
        Intdat.AktMannschaftIndex = 0;
        Intdat.AktStreifenIndex = 0;
    }

    // Shows the window and waits until the machine has taken its settings and the window has
    // its answer.
    void ZeigenUndEinstellen()
    {
        Zeigen();
        ASSERT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !maschine.Commands().empty(); }));
        ASSERT_TRUE(BisBereit());
    }

    // The machine sends a line; the main thread runs until cond holds.
    bool Sende(const std::string& zeile, const std::function<bool()>& cond)
    {
        return maschine.SendLine(zeile) && ProcessEventsUntil(cond);
    }

    bool SendeSchuss(const std::string& zeile, int ergnr)
    {
        return Sende(zeile, [ergnr] { return SchussZeile(ergnr).has_value(); });
    }
};

TEST_F(DisagErfassung, TheDisciplineSetsTheMachine)
{
    Aufstellung(1, 0);
    ZeigenUndEinstellen();
    EXPECT_EQ(maschine.Commands().front(), "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=ZT;TEG=50;SSC=1;SGE=10;SZI=0;DRT= ");
    struct Fall {
        int typ, schproscheibe, zehntel;
        bool drucker;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {1, 3, 1, true, "SCH=LG5;RIA=ZR;KAL=22;RIB=RB;TEA=ZT;TEG=50;SSC=2;SGE=20;SZI=0;DRT= "},
        {3, 5, 0, false, "SCH=LP;RIA=GR;KAL=22;RIB=RB;TEA=ZT;TEG=50;SSC=5;SGE=5;SZI=0;KSD;DRT= "},
        {6, 1, 0, true, "SCH=GK10;RIA=GR;KAL=22;RIB=RB;TEA=ZT;TEG=50;SSC=1;SGE=1;SZI=0;DRT= "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        VereinDb.Exec("UPDATE Disznamen SET Scheibentypindex = ?, Schproscheibe = ?, Zehntelflag = ? WHERE Nr = 0;",
                      {SqlInt(f.typ), SqlInt(f.schproscheibe), SqlInt(f.zehntel)});
        ErgRingeDlg->CheckBoxDrucker->setChecked(f.drucker);
        const std::size_t vorher = maschine.Commands().size();
        ErgRingeDlg->ComboBoxStreifennrChange(0);
        // The port was closed for the change and opened again: the machine has the new string.
        ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.Commands().size() > vorher; }));
        EXPECT_EQ(maschine.Commands().back(), f.erwartet);
    }
    // The target-printing box goes to the machine at once.
    ErgRingeDlg->CheckBoxDrucker->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.Commands().back().find(";KSD;") != std::string::npos; }));
    EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
    EXPECT_TRUE(boxen.Shown().empty());
}

TEST_F(DisagErfassung, TheDeleteQuestionClosesThePortAndItOpensAgain)
{
    Aufstellung(1, 0);
    ZeigenUndEinstellen();
    bool offenBeiFrage = true;
    SetMessageBoxHandler([&](const MessageBoxRequest&) {
        offenBeiFrage = ErgRingeDlg->Rm3WinCom1.Connected();
        return int(IDCANCEL);
    });
    std::size_t vorher = maschine.Commands().size();
    ErgRingeDlg->ButtonErgLoeschenClick();
    EXPECT_FALSE(offenBeiFrage);
    EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
    // Reopened: the machine takes the settings again before it sends.
    ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.Commands().size() > vorher; }));
    ASSERT_TRUE(SendeSchuss("SCH=1;9.8;123.4;90.0;0", 0));
    SetMessageBoxHandler([&](const MessageBoxRequest&) { return int(IDOK); });
    vorher = maschine.Commands().size();
    ErgRingeDlg->ButtonErgLoeschenClick();
    EXPECT_FALSE(SchussZeile(0).has_value());
    EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
    ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.Commands().size() > vorher; }));
    // The next shot starts the lane again.
    ASSERT_TRUE(SendeSchuss("SCH=2;8.0;300.0;0.0;0", 0));
}

TEST_F(DisagErfassung, TheSeriesPictureStartsANewSeriesEmpty)
{
    Disziplin(0, 2, 0, 0, 0, 1, 1);
    InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
    InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
    for (int i = 0; i < 10; ++i) Schuss(5, "12", i, 9, 90, 50, 50);
    Schuss(5, "12", 12, 8, 80, 60, 60);
    ZeigenUndEinstellen();
    Klicke(10);
    Ereignisse();
    ASSERT_EQ(ErgRingeDlg->SchussIndex, 10);
    ASSERT_EQ(ErgScheibeDlg->Schussliste[12].Ringwert_z, 80);
    ASSERT_TRUE(SendeSchuss("SCH=1;10.0;20.0;90.0;0", 10));
    // The stored shot 12 stays in the lane but leaves the picture of the new series.
    EXPECT_EQ(ErgScheibeDlg->Schussliste[12].Ringwert_z, 0);
    EXPECT_EQ(ErgScheibeDlg->Schussliste[10].Ringwert_z, 100);
    EXPECT_EQ(ErgScheibeDlg->GezeichnetVon, 10);
    EXPECT_EQ(ErgScheibeDlg->GezeichnetBis, 20);
    EXPECT_TRUE(SchussZeile(12).has_value());
}

TEST_F(DisagErfassung, ShotLinesFillTheLaneAndAnEleventhOnlyBeeps)
{
    Aufstellung(1, 0);
    ZeigenUndEinstellen();
    ASSERT_TRUE(SendeSchuss("SCH=1;9.8;123.4;90.0;0", 0));
    EXPECT_EQ(SchussZeile(0), (Zeile{9, 98, 123, 0, 1}));
    EXPECT_EQ(TeilerZeile(0), (std::pair{1234, 1}));
    EXPECT_EQ(Feld(0), "9");
    EXPECT_EQ(GrauesFeld(), 0);
    EXPECT_EQ(FokusFeld(), 0);
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Maschine bereit zur Scheibeneingabe !");
    EXPECT_EQ(ErgScheibeDlg->AusgewaehlterSchuss, 0);
    // The lane now has a result.
    EXPECT_EQ(ErgRingeDlg->ComboBoxStreifennr->currentText(), "* 12");

    ASSERT_TRUE(SendeSchuss("SCH=2;10.3;15.0;270.0;0", 1));
    EXPECT_EQ(SchussZeile(1), (Zeile{10, 103, -15, 0, 1}));
    EXPECT_EQ(Feld(1), "10");
    EXPECT_EQ(GrauesFeld(), 1);
    EXPECT_EQ(FokusFeld(), 1);
    EXPECT_EQ(ErgScheibeDlg->AusgewaehlterSchuss, 1);

    // A miss, then shots up to the lane's end.
    ASSERT_TRUE(SendeSchuss("SCH=3;0.0;0.0;0.0;0", 2));
    EXPECT_EQ(SchussZeile(2), (Zeile{0, 0, 0, 0, 0}));
    EXPECT_EQ(Feld(2), "0");
    for (int i = 3; i < 10; ++i) ASSERT_TRUE(SendeSchuss("SCH=" + std::to_string(i + 1) + ";8.4;300.0;0.0;0", i));
    EXPECT_EQ(ErgRingeDlg->SerienEdits[0]->text(), "75");
    EXPECT_EQ(GrauesFeld(), 9);
    EXPECT_EQ(beeps, 0);

    ASSERT_TRUE(Sende("SCH=11;10.0;10.0;0.0;0", [&] { return beeps == 1; }));
    EXPECT_EQ(Zeilen("Schuss"), 10);
    EXPECT_EQ(Zeilen("Teiler"), 10);
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 11);
    const SqlTable e = VereinDb.Query("SELECT Ergsumme, Ergsumme_z FROM Ergebnisse WHERE Tindex = 5 AND Streifennr = '12';");
    EXPECT_EQ(e.Int(0, 0), 75);
    EXPECT_EQ(e.Int(0, 1), 98 + 103 + 7 * 84);
    // Every line was acknowledged at once; nothing went wrong on the line.
    EXPECT_TRUE(maschine.WaitForLineAcks(11));
    EXPECT_TRUE(maschine.ProtocolErrors().empty());
    EXPECT_TRUE(boxen.Shown().empty());
}

TEST_F(DisagErfassung, TenthsAreShownInFourPlacesAndARecordWithoutARingValueIsNoShot)
{
    Aufstellung(1, 1);
    ZeigenUndEinstellen();
    ASSERT_TRUE(SendeSchuss("SCH=1;9.8;123.4;90.0;0", 0));
    EXPECT_EQ(Feld(0), " 9.8");
    const struct {
        const char* name;
        const char* satz;
    } faelle[] = {{"eleven rings", "SCH=2;11.0;12.0;180.0;0"}, {"no number", "SCH=3;x.y;12.0;180.0;0"}, {"no ring field", "SCH=4"}};
    int feld = 1;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const int piepser = beeps;
        ASSERT_TRUE(Sende(f.satz, [&] { return ErgRingeDlg->SchussIndex == feld + 1; }));
        // Nothing stored, the field stays empty and is offered for typing; the counter moved on.
        EXPECT_FALSE(SchussZeile(feld).has_value());
        EXPECT_EQ(TeilerZeile(feld), (std::pair{-1, -1}));
        EXPECT_EQ(Feld(feld), "");
        EXPECT_EQ(GrauesFeld(), feld);
        EXPECT_EQ(FokusFeld(), feld);
        EXPECT_EQ(beeps, piepser + 1);
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text().toStdString(),
                  "Schuss " + std::to_string(feld + 1) + " nicht lesbar, bitte von Hand eingeben");
        ++feld;
    }
    // The next shot lands behind them; leaving the empty fields stored nothing.
    ASSERT_TRUE(SendeSchuss("SCH=5;8.7;30.0;90.0;0", 4));
    EXPECT_EQ(Zeilen("Schuss"), 2);
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "18.5");
    EXPECT_TRUE(boxen.Shown().empty());
}

TEST_F(DisagErfassung, TheTargetPicturesSumsFollowEveryShot)
{
    Aufstellung(1, 1);
    ZeigenUndEinstellen();
    ASSERT_TRUE(ErgScheibeDlg->isVisible());
    const struct {
        const char* satz;
        const char* gesamt;
    } schuesse[] = {{"SCH=1;9.5;123.4;90.0;0", " 9.5"}, {"SCH=2;10.4;20.0;180.0;0", "19.9"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(schuesse[i].satz);
        ASSERT_TRUE(SendeSchuss(schuesse[i].satz, i));
        Ereignisse();
        EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), schuesse[i].gesamt);
        // Drawn again from the window's sums, the picture stays as it is.
        const QImage bild = ErgScheibeDlg->Bild().copy();
        ErgScheibeDlg->DrawSerienSummen();
        EXPECT_TRUE(bild == ErgScheibeDlg->Bild());
    }
}

TEST_F(DisagErfassung, ShotsLandInOrderWhileAnotherWindowIsActive)
{
    Aufstellung(1, 0);
    ZeigenUndEinstellen();
    ASSERT_TRUE(SendeSchuss("SCH=1;9.0;30.0;90.0;0", 0));
    // The user clicks the target picture between two shots.
    ErgScheibeDlg->activateWindow();
    QApplication::setActiveWindow(ErgScheibeDlg);
    Ereignisse();
    ASSERT_FALSE(ErgRingeDlg->isActiveWindow());
    ASSERT_TRUE(SendeSchuss("SCH=2;8.0;30.0;90.0;0", 1));
    ASSERT_TRUE(SendeSchuss("SCH=3;7.0;30.0;90.0;0", 2));
    // Back in the entry window.
    QApplication::setActiveWindow(ErgRingeDlg);
    Ereignisse();
    ASSERT_TRUE(SendeSchuss("SCH=4;6.0;30.0;90.0;0", 3));
    EXPECT_EQ(Zeilen("Schuss"), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SchussZeile(i)->ringwert, 9 - i) << i;
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 4);
    EXPECT_EQ(GrauesFeld(), 3);
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "  30");
}

TEST_F(DisagErfassung, AShotOnItsWayWhenThePortClosesStillLandsInItsLane)
{
    Aufstellung(1, 0);
    InsertTestErgebnis(5, {0, 2002, "Schulz, Bernd", "3", 0});
    ZeigenUndEinstellen();
    ASSERT_EQ(ErgRingeDlg->Streifennr, "12");
    const struct {
        const char* name;
        std::function<void()> schliessen;
        const char* streifen;  // the lane shown when the shot came
        int ergnr;
    } wege[] = {
        {"Reset F10", [] { ErgRingeDlg->ResetF10->trigger(); }, "12", 0},
        {"another lane", [] { ErgRingeDlg->ComboBoxStreifennrChange(1); }, "12", 1},
        {"Info F2", [] { ErgRingeDlg->Info->trigger(); }, "3", 0},
    };
    int nummer = 0;
    for (const auto& w : wege) {
        SCOPED_TRACE(w.name);
        // The machine has its settings (sent at each opening) before it shoots.
        ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.Commands().size() >= 1 && maschine.Commands().back() != "TYP"; }));
        const int acks = maschine.LineAcks();
        ASSERT_TRUE(maschine.SendLine("SCH=" + std::to_string(++nummer) + ";9.0;30.0;90.0;0"));
        // Acknowledged to the machine, not yet taken by the window.
        ASSERT_TRUE(maschine.WaitForLineAcks(acks + 1));
        maschine.ClearCounts();
        w.schliessen();
        EXPECT_TRUE(VereinDb.Query("SELECT 1 FROM Schuss WHERE Tindex = 5 AND Streifennr = ? AND Ergnr = ?;",
                                   {SqlText(w.streifen), SqlInt(w.ergnr)})
                        .RowCount() == 1);
    }
    EXPECT_EQ(Zeilen("Schuss"), 3);
    EXPECT_EQ(ErgRingeDlg->Streifennr, "3");
}

TEST_F(DisagErfassung, ShotsFiredWhileTheInfoBoxIsOpenAreTaken)
{
    Aufstellung(1, 0);
    ZeigenUndEinstellen();
    bool quittiert = false;
    const std::size_t befehle = maschine.Commands().size();
    SetMessageBoxHandler([&](const MessageBoxRequest&) {
        // The probe's "TYP" and the settings string of the opening are through.
        EXPECT_TRUE(maschine.WaitForCommands(befehle + 2));
        const int acks = maschine.LineAcks();
        maschine.SendLine("SCH=1;9.0;30.0;90.0;0");
        maschine.SendLine("SCH=2;8.0;30.0;90.0;0");
        quittiert = maschine.WaitForLineAcks(acks + 2);
        return int(IDOK);
    });
    ErgRingeDlg->Info->trigger();
    EXPECT_TRUE(quittiert);
    ASSERT_TRUE(ProcessEventsUntil([] { return SchussZeile(1).has_value(); }));
    EXPECT_EQ(SchussZeile(0)->ringwert, 9);
    EXPECT_EQ(SchussZeile(1)->ringwert, 8);
    EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
}

TEST_F(DisagErfassung, NoiseOrACutOffRecordInFrontOfARecordDoesNotHideTheShot)
{
    Aufstellung(1, 1);
    ZeigenUndEinstellen();
    const struct {
        const char* name;
        std::string davor;   // bytes without CR in front of the good line
    } faelle[] = {
        {"noise", "\x7f#~\x13" "ab;1"},
        {"a record cut off", "SCH=9;9"},
        {"more noise than a line holds", std::string(1100, 'x')},
    };
    int feld = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string satz = "SCH=" + std::to_string(feld + 6) + ";10.5;15.0;60.0";
        ASSERT_TRUE(maschine.Line.Write(f.davor + DisagSimulator::LineBytes(satz)));
        ASSERT_TRUE(ProcessEventsUntil([&] { return SchussZeile(feld).has_value(); }));
        EXPECT_EQ(SchussZeile(feld)->ringwert_z, 105);
        EXPECT_EQ(Feld(feld), "10.5");
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Maschine bereit zur Scheibeneingabe !");
        ++feld;
    }
    EXPECT_EQ(Zeilen("Schuss"), 3);
    EXPECT_EQ(beeps, 0);
}

TEST_F(DisagErfassung, AShotArrivingWithTheInfoAnswerIsStored)
{
    Aufstellung(1, 0);
    enum Schreiben { MitDerAntwort, DichtDahinter, NachDemAck };
    const struct {
        const char* name;
        Schreiben schreiben;
    } faelle[] = {
        {"answer and shot in one go", MitDerAntwort},
        {"shot in a write of its own right behind the answer", DichtDahinter},
        {"shot as soon as the answer is acknowledged", NachDemAck},
    };
    Schreiben wie = MitDerAntwort;
    int feld = 0;
    auto schuss = [&] { return DisagSimulator::LineBytes("SCH=" + std::to_string(feld + 1) + ";9.8;123.4;90.0;0"); };
    std::atomic<bool> schussFaellig{false};
    maschine.SetOnLineAck([&] {
        if (schussFaellig.exchange(false)) maschine.Line.Write(schuss());
    });
    maschine.SetOnCommand([&](const std::string& text) {
        if (text != "TYP") return;
        const std::string antwort = DisagSimulator::LineBytes("TYP=RM III");
        schussFaellig = wie == NachDemAck;
        ASSERT_TRUE(maschine.Line.Write(wie == MitDerAntwort ? antwort + schuss() : antwort));
        if (wie == DichtDahinter) {
            ASSERT_TRUE(maschine.Line.Write(schuss()));
        }
    });
    ZeigenUndEinstellen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        wie = f.schreiben;
        boxen.Clear();
        maschine.ClearCounts();
        ErgRingeDlg->Info->trigger();
        ASSERT_EQ(boxen.Shown().size(), 1u);
        EXPECT_EQ(boxen.Shown()[0].text.str().rfind("Auswertmaschine Disag Modell RM III\n", 0), 0u);
        ASSERT_TRUE(ProcessEventsUntil([&] { return SchussZeile(feld).has_value(); }));
        EXPECT_EQ(SchussZeile(feld), (Zeile{9, 98, 123, 0, 1}));
        EXPECT_EQ(Feld(feld), "9");
        EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
        // The answer and the shot: each acknowledged once.
        EXPECT_EQ(maschine.LineAcks(), 2);
        ++feld;
    }
    maschine.SetOnLineAck(nullptr);
    EXPECT_EQ(Zeilen("Schuss"), 3);
}

TEST_F(DisagErfassung, ALineAroundTheHandshakeIsStoredOnceAndThePortStaysOpen)
{
    Aufstellung(1, 0);
    InsertTestErgebnis(5, {0, 2002, "Schulz, Bernd", "3", 0});
    const std::string stx(1, DisagSimulator::STX);
    auto zeile = [](int nr) { return DisagSimulator::LineBytes("SCH=" + std::to_string(nr) + ";10.4;25.5;265.0"); };
    // The machine answers the next ENQ with these bytes (its STX among them).
    std::string antwort;
    std::atomic<bool> scharf{false};
    maschine.SetAnswerEnq([&](int) {
        if (!scharf.exchange(false)) return true;
        maschine.Line.Write(antwort);
        return false;
    });
    ZeigenUndEinstellen();
    const struct {
        const char* name;
        std::function<void()> ausloesen;
        std::string antwort;
        const char* streifen;   // where the shot lands
        int ergnr;
        std::size_t boxen;      // the info box only
        int acks;               // the probe also acknowledges its answer
    } faelle[] = {
        {"F10, line just before the STX", [] { ErgRingeDlg->ResetF10->trigger(); }, zeile(1) + stx, "12", 0, 0, 1},
        {"F10, line just after the STX", [] { ErgRingeDlg->ResetF10->trigger(); }, stx + zeile(2), "12", 1, 0, 1},
        {"Info, line just before the probe's STX", [] { ErgRingeDlg->Info->trigger(); }, zeile(3) + stx, "12", 2, 1, 2},
        {"another lane, line just after the STX", [] { ErgRingeDlg->ComboBoxStreifennrChange(1); }, stx + zeile(4), "3", 0, 0, 1},
    };
    int schuesse = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        boxen.Clear();
        maschine.ClearCounts();
        antwort = f.antwort;
        scharf = true;
        f.ausloesen();
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return VereinDb.Query("SELECT 1 FROM Schuss WHERE Tindex = 5 AND Streifennr = ? AND Ergnr = ?;",
                                  {SqlText(f.streifen), SqlInt(f.ergnr)})
                       .RowCount() == 1;
        }));
        // The settings string was taken: the exchange went through.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            const auto c = maschine.Commands();
            return !c.empty() && c.back() != "TYP";
        }));
        ProcessEventsFor(50ms);
        EXPECT_EQ(Zeilen("Schuss"), ++schuesse);
        EXPECT_EQ(maschine.LineAcks(), f.acks);
        EXPECT_EQ(boxen.Shown().size(), f.boxen);
        EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(DisagErfassung, ALineTheSettingsProbeCannotHandOnComesAgainAndIsStoredOnce)
{
    Aufstellung(1, 0);
    // The machine keeps each line until it is acknowledged and sends it again; its answer to
    // "TYP" waits behind a line that is out.
    maschine.KeepLines(300ms, 300ms);
    maschine.SetOnCommand([&](const std::string& text) {
        if (text == "TYP") maschine.SendLine("TYP=RM III");
    });
    const AnsiString port = maschine.PortName();
    SetSerialPortProvider([port] { return std::vector<AnsiString>{port}; });
    struct Ende {
        ~Ende() { SetSerialPortProvider({}); }
    } ende;
    TPelk32EinstellungenDlg einstellungen;
    TRm3WinTimings t = einstellungen.Rm3WinCom1.Timings();
    t.AckWait = 1s;
    t.ReplyWait = 2s;
    einstellungen.Rm3WinCom1.SetTimings(t);
    einstellungen.show();
    einstellungen.ComboBoxMaschTyp->setCurrentIndex(0);
    einstellungen.ComboBoxComNr->setCurrentIndex(einstellungen.ComboBoxComNr->findText(port.ToQString()));
    using At = DisagSimulator::AtStx;
    const AnsiString test = AnsiString::Format("Auswertmaschine Disag RM III\nan %s gefunden!", port.c_str());
    const AnsiString suche = AnsiString::Format("Disag RM III an %s gefunden !\n\n\xdc" "bernehmen ?", port.c_str());
    const struct {
        const char* name;
        QPushButton* knopf;
        At wo;
        AnsiString text;
    } faelle[] = {
        {"machine test, line just before the STX", einstellungen.ButtonMaschinentest, At::Before, test},
        {"machine test, line just after the STX", einstellungen.ButtonMaschinentest, At::After, test},
        {"machine search, line just before the STX", einstellungen.ButtonMaschineSuchen, At::Before, suche},
        {"machine search, line just after the STX", einstellungen.ButtonMaschineSuchen, At::After, suche},
    };
    int ergnr = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        boxen.Clear();
        const std::string schuss = "SCH=" + std::to_string(ergnr + 1) + ";9.7;30.0;90.0;0";
        maschine.SendLineWithStx(schuss, f.wo);
        f.knopf->click();
        ASSERT_EQ(boxen.Shown().size(), 1u);
        EXPECT_EQ(boxen.Shown()[0].text, f.text);
        // The results window opened afterwards gets the line when the machine sends it again.
        maschine.ClearCounts();
        ZeigenUndEinstellen();
        ASSERT_TRUE(ProcessEventsUntil([&] { return SchussZeile(ergnr).has_value(); }));
        ASSERT_TRUE(maschine.WaitForLinesKept(0));
        ASSERT_TRUE(ProcessEventsUntil([&] { return ErgRingeDlg->MaschinenWarteschlange.Wartend() == 0; }));
        EXPECT_EQ(SchussZeile(ergnr), (Zeile{9, 97, 30, 0, 1}));
        EXPECT_EQ(Zeilen("Schuss"), ++ergnr);
        EXPECT_EQ(beeps, 0);
        ErgRingeDlg->hide();
    }
    maschine.SetOnCommand(nullptr);
}

TEST_F(DisagErfassung, AnUnpluggedMachineIsReportedAndResetReconnects)
{
    Aufstellung(1, 0);
    Konfigdaten.ComNr = maschine.Line.StableName().str();
    ZeigenUndEinstellen();
    ASSERT_TRUE(SendeSchuss("SCH=1;9.0;30.0;90.0;0", 0));
    maschine.Line.Unplug();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !boxen.Shown().empty(); }));
    EXPECT_EQ(boxen.Shown()[0].text,
              AnsiString::Format("Auswertmaschine Disag RM II/III/IV\nan %s nicht gefunden!", Konfigdaten.ComNr.c_str()));
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
    EXPECT_FALSE(ErgRingeDlg->Rm3WinCom1.Connected());
    ProcessEventsFor(100ms);
    EXPECT_EQ(boxen.Shown().size(), 1u);
    // F10 before it is plugged in again: it cannot be opened, and F10 stays.
    ErgRingeDlg->ResetF10->trigger();
    ASSERT_EQ(boxen.Shown().size(), 2u);
    EXPECT_TRUE(ErgRingeDlg->ResetF10->isEnabled());
    EXPECT_TRUE(ErgRingeDlg->Awm->isEnabled());
    // Plugged in: F10 connects, the machine gets its settings and the series goes on.
    maschine.Line.Plug();
    maschine.ClearCounts();
    ErgRingeDlg->ResetF10->trigger();
    ASSERT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !maschine.Commands().empty(); }));
    ASSERT_TRUE(SendeSchuss("SCH=2;8.0;30.0;90.0;0", 1));
    EXPECT_EQ(boxen.Shown().size(), 2u);
}

TEST_F(DisagErfassung, AnUnreadableRecordKeepsItsRingValueAndThePortOpen)
{
    Aufstellung(1, 0);
    ZeigenUndEinstellen();
    ASSERT_TRUE(SendeSchuss("SCH=1;9.5;45.3;abc;0", 0));
    EXPECT_EQ(SchussZeile(0), (Zeile{9, 95, 0, 0, 0}));
    EXPECT_EQ(TeilerZeile(0), (std::pair{453, 0}));
    EXPECT_EQ(Feld(0), "9");
    EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
    EXPECT_TRUE(boxen.Shown().empty());
    // The next shot is taken as usual.
    ASSERT_TRUE(SendeSchuss("SCH=2;9.8;123.4;90.0;0", 1));
    EXPECT_EQ(SchussZeile(1), (Zeile{9, 98, 123, 0, 1}));
}

TEST_F(DisagErfassung, ShotsArrivingWhileABoxIsOpenWaitAndLandOnce)
{
    Aufstellung(1, 0);
    ZeigenUndEinstellen();
    bool imKasten = false;
    SetMessageBoxHandler([&](const MessageBoxRequest&) {
        // The box's own loop delivers the machine's lines.
        maschine.SendLine("SCH=1;9.8;123.4;90.0;0");
        maschine.SendLine("SCH=2;8.0;300.0;0.0;0");
        ProcessEventsUntil([&] { return ErgRingeDlg->MaschinenWarteschlange.Wartend() == 2; });
        imKasten = Zeilen("Schuss") == 0 && ErgRingeDlg->MaschinenWarteschlange.Wartend() == 2;
        return int(IDOK);
    });
    ShowMessageBox("Meldung", "Info", MB_OK);
    EXPECT_TRUE(imKasten);
    // A closing box unblocks the windows behind it.
    QEvent frei(QEvent::WindowUnblocked);
    QApplication::sendEvent(ErgRingeDlg, &frei);
    ASSERT_TRUE(ProcessEventsUntil([] { return SchussZeile(1).has_value(); }));
    ProcessEventsFor(50ms);
    EXPECT_EQ(Zeilen("Schuss"), 2);
    EXPECT_EQ(SchussZeile(1), (Zeile{8, 80, 0, -300, 1}));
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 2);
}

TEST_F(DisagErfassung, ACorrectionRequestStoresAndSendsBackTheCorrectedValue)
{
    Aufstellung(2, 1);
    ZeigenUndEinstellen();
    // A card of ten shots; the third is to be confirmed, the others carry "G".
    for (int i = 0; i < 10; ++i) {
        const std::string ring = i == 2 ? "10.1" : "9.5";
        ASSERT_TRUE(SendeSchuss("SCH=" + std::to_string(i + 1) + ";" + ring + ";30.0;90.0;" + (i == 2 ? "0" : "G"), i));
    }
    std::string titel, text, wert;
    bool rot = false;
    SetModalDialogHandler([&](QDialog& d) {
        EXPECT_EQ(&d, PelkRingEditDlg);
        titel = d.windowTitle().toStdString();
        text = PelkRingEditDlg->Label1->text().toStdString();
        wert = PelkRingEditDlg->EditRingwert->text().toStdString();
        rot = ErgRingeDlg->FeldFarbe(2) == TErgRingeDlg::PruefFarbe();
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        PelkRingEditDlg->EditRingwert->setText("9.9");
        return int(QDialog::Accepted);
    });
    const std::size_t vorher = maschine.Commands().size();
    ASSERT_TRUE(Sende("WSC=-1", [&] { return maschine.Commands().size() >= vorher + 11; }));
    EXPECT_EQ(titel, "Schuss Nr. 3 pr\xc3\xbc" "fen!");
    EXPECT_EQ(text, "Schuss 3 \nist m\xc3\xb6glicherweise fehlerhaft gelesen worden !");
    EXPECT_EQ(wert, "10.1");
    EXPECT_TRUE(rot);
    // Stored and shown, without a mark; the Teiler row stays.
    EXPECT_EQ(SchussZeile(2), (Zeile{9, 99, 30, 0, 0}));
    EXPECT_EQ(TeilerZeile(2), (std::pair{300, 1}));
    EXPECT_EQ(Feld(2), "9.9");
    EXPECT_EQ(GrauesFeld(), 9);
    // The answer: every item since "STA", the corrected one with its new value.
    const auto c = maschine.Commands();
    EXPECT_EQ(c[vorher], "EDI=10;10");
    EXPECT_EQ(c[vorher + 3], "S=3;9.9;9.9;U");
    EXPECT_EQ(c[vorher + 1], "S=1;9.5;9.5;U");
    // The machine goes on: the next shot lands after the card.
    ASSERT_TRUE(SendeSchuss("SCH=1;8.0;30.0;90.0;G", 10));
}

TEST_F(DisagErfassung, ACorrectionOfAShotOfAnotherLaneIsAnsweredUnchanged)
{
    Aufstellung(1, 0);
    InsertTestErgebnis(5, {0, 2002, "Schulz, Bernd", "3", 0});
    ZeigenUndEinstellen();
    bool gezeigt = false;
    SetModalDialogHandler([&](QDialog&) {
        gezeigt = true;
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(SendeSchuss("SCH=3;9.5;30.0;90.0;0", 0));
    // The shot went to lane 12; the user goes on with lane 3, where shot 3 of the card would lie
    // before the first field.
    std::size_t vorher = maschine.Commands().size();
    ErgRingeDlg->ComboBoxStreifennrChange(1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.Commands().size() > vorher; }));
    vorher = maschine.Commands().size();
    ASSERT_TRUE(Sende("WSC=-1", [&] { return maschine.Commands().size() >= vorher + 2; }));
    EXPECT_FALSE(gezeigt);
    EXPECT_EQ(maschine.Commands()[vorher + 1], "S=3;9.5;9.5;U");
    EXPECT_EQ(SchussZeile(0), (Zeile{9, 95, 30, 0, 1}));
    EXPECT_EQ(Zeilen("Schuss"), 1);
}

TEST_F(DisagErfassung, AMachineThatDoesNotAnswerIsReportedAndResetReopens)
{
    Aufstellung(1, 0);
    maschine.SetAnswerEnq([](int) { return false; });
    Zeigen();
    // Until the box the status line says that the connection is being checked, never that the
    // machine is ready.
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
    bool bereit = false;
    ASSERT_TRUE(BisKasten(1, bereit));
    EXPECT_FALSE(bereit);
    const MessageBoxRequest& b = boxen.Shown()[0];
    EXPECT_EQ(b.text, AnsiString::Format("Auswertmaschine Disag RM II/III/IV\nan %s nicht gefunden!", maschine.PortName().c_str()));
    EXPECT_EQ(b.caption, "Fehler");
    EXPECT_EQ(b.flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(ErgRingeDlg->Rm3WinCom1.Connected());
    EXPECT_FALSE(ErgRingeDlg->Info->isEnabled());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
    // F10 while it is still silent: the port opens, the box comes again and the port is closed,
    // and the status line says so again.
    ErgRingeDlg->ResetF10->trigger();
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
    ASSERT_TRUE(BisKasten(2, bereit));
    EXPECT_FALSE(bereit);
    EXPECT_FALSE(ErgRingeDlg->Rm3WinCom1.Connected());
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
    maschine.SetAnswerEnq({});
    ErgRingeDlg->ResetF10->trigger();
    EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
    EXPECT_TRUE(ErgRingeDlg->Info->isEnabled());
    // Ready once the machine has acknowledged its settings.
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
    EXPECT_TRUE(BisBereit());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !maschine.Commands().empty(); }));
    EXPECT_EQ(boxen.Shown().size(), 2u);
}

TEST_F(DisagErfassung, APortThatCannotBeOpenedIsReported)
{
    Aufstellung(1, 0);
    struct Fall {
        const char* port;
        const char* text;
    };
    for (const Fall& f : {Fall{"ttyNichtDa", "Konnte ttyNichtDa nicht \xf6" "ffnen!"}, Fall{"", "Keine Comnr. gefunden!"}}) {
        SCOPED_TRACE(f.port);
        boxen.Clear();
        beeps = 0;
        Konfigdaten.ComNr = f.port;
        Zeigen();
        ASSERT_EQ(boxen.Shown().size(), 1u);
        EXPECT_EQ(boxen.Shown()[0].text, f.text);
        EXPECT_EQ(boxen.Shown()[0].flags, unsigned(MB_OK));
        // "Info" needs the port; "Reset" stays to open it once the machine is there.
        EXPECT_FALSE(ErgRingeDlg->Info->isEnabled());
        EXPECT_TRUE(ErgRingeDlg->ResetF10->isEnabled());
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
        EXPECT_EQ(beeps, 1);
        // Entry by hand goes on.
        EXPECT_EQ(FokusFeld(), 0);
        ErgRingeDlg->hide();
    }
}

TEST_F(DisagErfassung, InfoNamesTheModelAndTheSettings)
{
    Aufstellung(1, 0);
    maschine.SetOnCommand([&](const std::string& text) {
        if (text == "TYP") maschine.SendLine("TYP=RM III");
    });
    ZeigenUndEinstellen();
    ErgRingeDlg->Info->trigger();
    ASSERT_EQ(boxen.Shown().size(), 1u);
    EXPECT_EQ(boxen.Shown()[0].text,
              AnsiString::Format("Auswertmaschine Disag Modell RM III\nan %s gefunden!\nEinstellungen:\nScheibentyp: Luftgewehr "
                                 "10er Streifen             \nSchuss pro Scheibe: 1\nTeilergrenze: 50\nScheibenaufdruck: ja\n",
                                 maschine.PortName().c_str()));
    EXPECT_EQ(boxen.Shown()[0].caption, "Disag-Info");
    EXPECT_EQ(boxen.Shown()[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(ErgRingeDlg->Rm3WinCom1.Connected());
    EXPECT_EQ(ErgRingeDlg->DisagInfoAktiv, 0);
}

TEST_F(DisagErfassung, TheFocusComingBackToTheWindowNeverMovesTheNextShot)
{
    const struct {
        const char* name;
        std::function<void()> wegUndZurueck;
    } wege[] = {
        {"target picture clicked", [] { QApplication::setActiveWindow(ErgScheibeDlg); }},
        {"another program", [] {
             QWidget anderes;
             anderes.show();
             QApplication::setActiveWindow(&anderes);
             ProcessEventsFor(std::chrono::milliseconds(20));
         }},
        {"unplugged, plugged, F10", [this] {
             maschine.Line.Unplug();
             ProcessEventsUntil([&] { return !boxen.Shown().empty(); });
             maschine.Line.Plug();
             maschine.ClearCounts();
             ErgRingeDlg->ResetF10->trigger();
             EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
             EXPECT_TRUE(BisBereit());
             ProcessEventsUntil([&] { return !maschine.Commands().empty(); });
         }},
    };
    Aufstellung(1, 1);
    Konfigdaten.ComNr = maschine.Line.StableName().str();
    for (const auto& w : wege) {
        SCOPED_TRACE(w.name);
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        maschine.ClearCounts();
        ZeigenUndEinstellen();
        // Two shots with the window active: the focus follows them.
        ASSERT_TRUE(SendeSchuss("SCH=1;9.4;30.0;90.0;0", 0));
        ASSERT_TRUE(SendeSchuss("SCH=2;9.1;30.0;90.0;0", 1));
        ASSERT_EQ(FokusFeld(), 1);
        w.wegUndZurueck();
        Ereignisse();
        // The window manager gives the window its focus back (the user clicked a label of it).
        QApplication::setActiveWindow(ErgRingeDlg);
        Ereignisse();
        ASSERT_TRUE(ErgRingeDlg->isActiveWindow());
        EXPECT_EQ(ErgRingeDlg->SchussIndex, 2);
        ASSERT_TRUE(SendeSchuss("SCH=3;8.8;30.0;90.0;0", 2));
        EXPECT_EQ(SchussZeile(0)->ringwert_z, 94);
        EXPECT_EQ(SchussZeile(1)->ringwert_z, 91);
        EXPECT_EQ(Zeilen("Schuss"), 3);
        EXPECT_EQ(Feld(1), " 9.1");
        EXPECT_EQ(GrauesFeld(), 2);
        boxen.Clear();
    }
}

TEST_F(DisagErfassung, AShotAfterATypedValueGoesToTheNextEmptyField)
{
    Aufstellung(1, 1);
    ZeigenUndEinstellen();
    ASSERT_TRUE(SendeSchuss("SCH=1;9.4;30.0;90.0;0", 0));
    ASSERT_TRUE(Sende("SCH=2;x.y;30.0;90.0;0", [&] { return ErgRingeDlg->SchussIndex == 2; }));
    ASSERT_EQ(ErgRingeDlg->StatusPanel0->text(), "Schuss 2 nicht lesbar, bitte von Hand eingeben");
    ASSERT_TRUE(SendeSchuss("SCH=3;9.7;30.0;90.0;0", 2));
    // The user types shot 2 and presses Enter: the focus goes on to the stored shot 3.
    Klicke(1);
    Tippe("9.2");
    Enter();
    ASSERT_EQ(FokusFeld(), 2);
    ASSERT_TRUE(SendeSchuss("SCH=4;9.9;30.0;90.0;0", 3));
    EXPECT_EQ(SchussZeile(1)->ringwert_z, 92);
    EXPECT_EQ(SchussZeile(2)->ringwert_z, 97);
    EXPECT_EQ(SchussZeile(3)->ringwert_z, 99);
    EXPECT_EQ(Feld(2), " 9.7");
    EXPECT_EQ(Feld(3), " 9.9");
    // The lane is full from there: the next shot finds no field, nothing is replaced.
    ErgRingeDlg->hide();
    Disziplin(0, 1, 1);
    for (int i = 4; i < 10; ++i) Schuss(5, "12", i, 9, 90);
    maschine.ClearCounts();
    ZeigenUndEinstellen();
    const int piepser = beeps;
    ASSERT_TRUE(Sende("SCH=5;10.0;30.0;90.0;0", [&] { return beeps > piepser; }));
    EXPECT_EQ(ErgRingeDlg->LabelOhneFeld->text(), "Kein freies Feld mehr: Schuss 10.0 nicht gespeichert");
    EXPECT_TRUE(ErgRingeDlg->MeldungOhneFeld->isVisible());
    EXPECT_EQ(SchussZeile(0)->ringwert_z, 94);
    EXPECT_EQ(Zeilen("Schuss"), 10);
}

TEST_F(DisagErfassung, ARecordTheMachineSendsAgainIsStoredOnce)
{
    Aufstellung(2, 1);
    ZeigenUndEinstellen();
    // The machine missed our ACK and sends the same record again.
    ASSERT_TRUE(maschine.SendLine("SCH=3;9.3;30.0;90.0;0"));
    ASSERT_TRUE(maschine.SendLine("SCH=3;9.3;30.0;90.0;0"));
    ASSERT_TRUE(maschine.WaitForLineAcks(2));
    ASSERT_TRUE(SendeSchuss("SCH=4;8.2;30.0;90.0;0", 1));
    EXPECT_EQ(Zeilen("Schuss"), 2);
    EXPECT_EQ(Zeilen("Teiler"), 2);
    EXPECT_EQ(SchussZeile(0)->ringwert_z, 93);
    EXPECT_EQ(SchussZeile(1)->ringwert_z, 82);
    const SqlTable e = VereinDb.Query("SELECT Ergsumme_z FROM Ergebnisse WHERE Tindex = 5 AND Streifennr = '12';");
    EXPECT_EQ(e.Int(0, 0), 175);
    // After "STA" (a new card) the same record is a new shot.
    ASSERT_TRUE(Sende("STA=1", [&] { return maschine.LineAcks() >= 4; }));
    ProcessEventsFor(std::chrono::milliseconds(20));
    ASSERT_TRUE(SendeSchuss("SCH=4;8.2;30.0;90.0;0", 2));
    EXPECT_EQ(Zeilen("Schuss"), 3);
    // An unreadable record sent again leaves the hint that names its shot.
    const QString hinweis = "Schuss 4 nicht lesbar, bitte von Hand eingeben";
    ASSERT_TRUE(Sende("SCH=5;x.y;30.0;90.0;0", [&] { return ErgRingeDlg->StatusPanel0->text() == hinweis; }));
    ASSERT_TRUE(maschine.SendLine("SCH=5;x.y;30.0;90.0;0"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.LineAcks() >= 7 && ErgRingeDlg->MaschinenWarteschlange.Wartend() == 0; }));
    ProcessEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), hinweis);
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 4);
}

TEST_F(DisagErfassung, AMessageThatNamesStartKeepsTheCard)
{
    Aufstellung(2, 1);
    ZeigenUndEinstellen();
    ASSERT_TRUE(SendeSchuss("SCH=3;9.3;30.0;90.0;0", 0));
    ASSERT_TRUE(maschine.SendLine("MEL Scheibe einlegen, dann START"));
    // The machine missed our ACK and sends the record again: still the same card.
    ASSERT_TRUE(maschine.SendLine("SCH=3;9.3;30.0;90.0;0"));
    ASSERT_TRUE(maschine.SendLine("SCH=4;8.2;30.0;90.0;0"));
    ASSERT_TRUE(ProcessEventsUntil([] {
        return VereinDb.Query("SELECT 1 FROM Schuss WHERE Ringwert_z = 82;").RowCount() == 1;
    }));
    EXPECT_EQ(Zeilen("Schuss"), 2);
    EXPECT_EQ(SchussZeile(1)->ringwert_z, 82);
}

TEST_F(DisagErfassung, ValuesTypedRightAfterMachineShotsGoWhereTheyAreTyped)
{
    Aufstellung(1, 0);
    for (const bool andersAktiv : {false, true}) {
        SCOPED_TRACE(andersAktiv ? "shots while another window is active" : "shots while the window is active");
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        maschine.ClearCounts();
        ZeigenUndEinstellen();
        if (andersAktiv) QApplication::setActiveWindow(ErgScheibeDlg);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(SendeSchuss("SCH=" + std::to_string(i + 1) + ";9.4;30.0;90.0;0", i));
        // The user clicks field 4 (which brings the window back) and types four values with Enter.
        QApplication::setActiveWindow(ErgRingeDlg);
        Ereignisse();
        Klicke(4);
        for (const char* wert : {"10", "9", "8", "7"}) {
            Tippe(wert);
            Enter();
        }
        EXPECT_EQ(FokusFeld(), 8);
        for (int i = 4; i < 8; ++i) ASSERT_TRUE(SchussZeile(i).has_value()) << i;
        EXPECT_EQ(SchussZeile(4)->ringwert, 10);
        EXPECT_EQ(SchussZeile(5)->ringwert, 9);
        EXPECT_EQ(SchussZeile(6)->ringwert, 8);
        EXPECT_EQ(SchussZeile(7)->ringwert, 7);
        EXPECT_FALSE(SchussZeile(3).has_value());
        // The next machine shot goes after the typed ones.
        ASSERT_TRUE(SendeSchuss("SCH=4;8.0;30.0;90.0;0", 8));
    }
}

TEST_F(DisagErfassung, ShotsWithoutAFreeFieldAreGatheredAndOtherLinesLeaveThemNamed)
{
    Aufstellung(1, 1);
    InsertTestErgebnis(5, {0, 2002, "Schulz, Bernd", "3", 0});
    for (int i = 0; i < 10; ++i) Schuss(5, "12", i, 9, 90);
    Intdat.AktStreifenIndex = ErgRingeDlg->ComboBoxStreifennr->findData("12");
    ZeigenUndEinstellen();
    ASSERT_EQ(ErgRingeDlg->Streifennr, "12");
    auto zeigt = [&](const QString& text) {
        return ProcessEventsUntil([&] { return ErgRingeDlg->MeldungOhneFeld->isVisible() && ErgRingeDlg->LabelOhneFeld->text() == text; });
    };
    const int piepser = beeps;
    ASSERT_TRUE(maschine.SendLine("SCH=1;1.1;30.0;90.0;0"));
    ASSERT_TRUE(zeigt("Kein freies Feld mehr: Schuss 1.1 nicht gespeichert"));
    ASSERT_TRUE(maschine.SendLine("SCH=2;2.2;30.0;90.0;0"));
    ASSERT_TRUE(zeigt(QString::fromUtf8("Kein freies Feld mehr: 2 Sch\xc3\xbcsse nicht gespeichert: 1.1, 2.2")));
    // The machine's other lines change the status line only.
    ASSERT_TRUE(Sende("MEL Scheibe einlegen", [&] {
        return ErgRingeDlg->StatusPanel0->text() == "Bitte Scheibe zum bedrucken in Maschine einlegen!";
    }));
    ASSERT_TRUE(maschine.SendLine("SCH=3;x.y;30.0;90.0;0"));
    const QString drei = QString::fromUtf8("Kein freies Feld mehr: 3 Sch\xc3\xbcsse nicht gespeichert: 1.1, 2.2, ?");
    ASSERT_TRUE(zeigt(drei));
    ASSERT_TRUE(Sende("STA=1", [&] { return ErgRingeDlg->StatusPanel0->text() == "Maschine bereit zur Scheibeneingabe !"; }));
    EXPECT_EQ(ErgRingeDlg->LabelOhneFeld->text(), drei);
    EXPECT_EQ(beeps, piepser + 3);
    EXPECT_EQ(Zeilen("Schuss"), 10);
    // A shot received just before the user changes the lane lands in the lane it was shot for,
    // which is full: after the change it is named on its own.
    ASSERT_TRUE(maschine.SendLine("SCH=4;4.4;30.0;90.0;0"));
    ASSERT_TRUE(maschine.WaitForLineAcks(6));
    ErgRingeDlg->ComboBoxStreifennrChange(ErgRingeDlg->ComboBoxStreifennr->findData("3"));
    EXPECT_EQ(ErgRingeDlg->Streifennr, "3");
    EXPECT_TRUE(ErgRingeDlg->MeldungOhneFeld->isVisible());
    EXPECT_EQ(ErgRingeDlg->LabelOhneFeld->text(), "Kein freies Feld mehr: Schuss 4.4 nicht gespeichert");
    EXPECT_EQ(Zeilen("Schuss"), 10);
    // The next shot goes to the new lane; the line stays until the user acts.
    ASSERT_TRUE(Sende("SCH=5;5.5;30.0;90.0;0", [] { return Zeilen("Schuss") == 11; }));
    EXPECT_TRUE(ErgRingeDlg->MeldungOhneFeld->isVisible());
}
