// Records of the RIKA SAG 1 and the SAM 4000 into the results-entry window over pseudo-terminals
// with the simulated machines: rows stored, fields, the port paused and reopened, errors,
// "Info" and "Reset".
#include "ErfassungsFixture.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "support/PollSimulator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// Ringwert, Ringwert_z, x, y, Kflag, Teilerwert, Gflag of shot ergnr of lane 12 of match 5.
using Zeile = std::array<int, 7>;
std::optional<Zeile> Gespeichert(int ergnr)
{
    const SqlTable r = VereinDb.Query("SELECT s.Ringwert, s.Ringwert_z, s.x, s.y, s.Kflag, t.Teilerwert, t.Gflag FROM Schuss s "
                                      "JOIN Teiler t ON t.Tindex = s.Tindex AND t.Streifennr = s.Streifennr AND t.Ergnr = s.Ergnr "
                                      "WHERE s.Tindex = 5 AND s.Streifennr = '12' AND s.Ergnr = ?;",
                                      {SqlInt(ergnr)});
    if (r.Empty()) return std::nullopt;
    Zeile z;
    for (int i = 0; i < 7; ++i) z[static_cast<std::size_t>(i)] = int(r.Int(0, i));
    return z;
}

int Schuesse()
{
    return int(VereinDb.Query("SELECT COUNT(*) FROM Schuss;").Int(0, 0));
}
}

class RikaSamErfassung : public ErfassungsTest {
protected:
    PollSimulator rika{PollSimulator::Rika()};
    PollSimulator sam{PollSimulator::Sam()};

    // Match 5 of discipline 0 with lane 12.
    void Aufstellung(int anzSerien, int zehntel, int scheibentyp)
    {
        Disziplin(0, anzSerien, zehntel, scheibentyp);
        InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
        InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
        Intdat.AktMannschaftIndex = 0;
        Intdat.AktStreifenIndex = 0;
    }

    // Both polled machines with the text of their error box.
    struct Maschine {
        int typ;
        PollSimulator& sim;
        TMachineComPort& com;
        const char* text;
    };
    std::vector<Maschine> BeideMaschinen()
    {
        return {{1, rika, ErgRingeDlg->RikaCom1, "Auswertmaschine Rika SAG 1\nan %s nicht gefunden!"},
                {2, sam, ErgRingeDlg->SamCom1, "Auswertmaschine Sam 4000\nan %s nicht gefunden!"}};
    }

    void ZeigenMit(int typ, const AnsiString& port)
    {
        Konfigdaten.MaschTyp = static_cast<int8_t>(typ);
        Konfigdaten.ComNr = port.str();
        Zeigen();
    }
};

TEST_F(RikaSamErfassung, RikaRecordOfFiveShotsBecomesRowsAndThePortOpensAgain)
{
    Aufstellung(1, 1, 3);
    ZeigenMit(1, rika.PortName());
    ASSERT_TRUE(ErgRingeDlg->RikaCom1.Connected());
    EXPECT_EQ(ErgRingeDlg->windowTitle(), "Ergebniseingabe Rika SAG");
    EXPECT_FALSE(ErgRingeDlg->CheckBoxDrucker->isEnabled());
    // The discipline's settings: one shot a target, series of 1, Teiler limit 50, tenths.
    ASSERT_TRUE(rika.WaitFor([&] { return rika.Commands().size() >= 5; }));
    EXPECT_EQ(rika.Commands(), (std::vector<std::string>{"S001", "T0050", "F01", "U1", "Z3"}));

    rika.QueueRecord(RikaSatz({{"104", "123.4", "120", "340"},
                               {"095", "  5.0", "-7", "12"},
                               {"000", "999.9", "900", "0"},
                               {"087", "?", "1", "1"},
                               {"100", "65000", "3", "3"}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 5 && ErgRingeDlg->RikaCom1.Connected(); }, 10s));
    EXPECT_EQ(Gespeichert(0), (Zeile{10, 104, 120, -340, 1, 123, 1}));
    EXPECT_EQ(Gespeichert(1), (Zeile{9, 95, -7, -12, 1, 5, 1}));
    EXPECT_EQ(Gespeichert(2), (Zeile{0, 0, 900, 0, 1, 999, 1}));
    EXPECT_EQ(Gespeichert(3), (Zeile{8, 87, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Gespeichert(4), (Zeile{10, 100, 3, -3, 0, 65000, 0}));
    const QString felder[] = {"10.4", "9.5", "0.0", "8.7", "10.0"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ErfassungsTest::Feld(i), felder[i]) << i;
    EXPECT_EQ(ErgRingeDlg->SerienEdits[0]->text(), "38.6");
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 5);
    EXPECT_EQ(ErgRingeDlg->AktSchussIndex, 5);
    EXPECT_EQ(ErgRingeDlg->MaschSchussIndex, 4);
    EXPECT_EQ(ErgRingeDlg->EingabeStatus, -11);
    EXPECT_EQ(GrauesFeld(), 4);
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Maschine bereit zur Scheibeneingabe !");
    EXPECT_EQ(beeps, 1);   // the Teiler that was not read
    // The record was confirmed once; the port was closed for it and opened again.
    ASSERT_TRUE(rika.WaitFor([&] { return rika.Starts() == 2; }));
    EXPECT_EQ(rika.Confirms(), 1);
    EXPECT_EQ(rika.Ends(), 1);

    // A shot the machine could not read is not stored; its number is shown and the next one
    // goes on after it.
    // A Teiler that is no number does not stop the shots after it.
    rika.QueueRecord(RikaSatz({{"?", "?", "", ""}, {"093", "4x.0", "1", "1"}, {"091", "40.0", "1", "1"}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 7 && ErgRingeDlg->RikaCom1.Connected(); }, 10s));
    EXPECT_FALSE(Gespeichert(5).has_value());
    EXPECT_EQ(Gespeichert(6), (Zeile{9, 93, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Gespeichert(7), (Zeile{9, 91, 1, -1, 1, 40, 1}));
    EXPECT_EQ(ErfassungsTest::Feld(5), "");
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Schuss 6 nicht lesbar, bitte von Hand eingeben");
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 8);
    EXPECT_TRUE(boxen.Shown().empty());
}

TEST_F(RikaSamErfassung, SamRecordOfTwoShotsAndLeavingAFieldKeepsThePosition)
{
    Aufstellung(1, 1, 3);
    ZeigenMit(2, sam.PortName());
    ASSERT_TRUE(ErgRingeDlg->SamCom1.Connected());
    EXPECT_FALSE(ErgRingeDlg->Info->isVisible());
    sam.QueueRecord(SamSatz({{"10.4", "12.3", "00120", "00340"}, {" 8.7", "?", "1", "2"}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 2 && ErgRingeDlg->SamCom1.Connected(); }, 10s));
    EXPECT_EQ(Gespeichert(0), (Zeile{10, 104, 120, -340, 1, 120, 1}));
    // The Teiler was not read: stored with its ring value, without position; the field shows
    // what is stored, and the sums count it.
    EXPECT_EQ(Gespeichert(1), (Zeile{8, 87, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ErfassungsTest::Feld(0), "10.4");
    EXPECT_EQ(ErfassungsTest::Feld(1), "8.7");
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "19.1");
    EXPECT_EQ(ErgRingeDlg->EingabeStatus, -12);
    ASSERT_TRUE(sam.WaitFor([&] { return sam.Starts() == 2; }));
    EXPECT_EQ(sam.Confirms(), 1);

    // Leaving a field that is not the lane's last keeps the position for the next shot.
    ErgRingeDlg->CheckBoxName->setFocus(Qt::TabFocusReason);
    Ereignisse();
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 2);
    sam.QueueRecord(SamSatz({{" 9.1", "30.0", "5", "6"}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 3; }, 10s));
    EXPECT_EQ(Gespeichert(2), (Zeile{9, 91, 5, -6, 1, 300, 1}));
    EXPECT_EQ(Gespeichert(0), (Zeile{10, 104, 120, -340, 1, 120, 1}));
}

TEST_F(RikaSamErfassung, RecordsBackToBackAreEachStoredOnce)
{
    Aufstellung(2, 0, 3);
    const struct {
        int typ;
        PollSimulator& sim;
        std::string (*satz)(const std::vector<std::array<std::string, 4>>&, std::string);
        std::array<std::string, 4> a, b, c;
    } faelle[] = {
        {1, rika, RikaSatz, {"090", "10.0", "1", "1"}, {"080", "10.0", "1", "1"}, {"070", "10.0", "1", "1"}},
        {2, sam, SamSatz, {" 9.0", "10.0", "1", "1"}, {" 8.0", "10.0", "1", "1"}, {" 7.0", "10.0", "1", "1"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.typ);
        VereinDb.Exec("DELETE FROM Schuss;");
        ZeigenMit(f.typ, f.sim.PortName());
        f.sim.QueueRecord(f.satz({f.a, f.b}, {}));
        f.sim.QueueRecord(f.satz({f.c}, {}));
        ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 3 && f.sim.Waiting() == 0; }, 10s));
        // The machine gets several more polls: nothing comes twice.
        const int polls = f.sim.Polls();
        ASSERT_TRUE(ProcessEventsUntil([&] { return f.sim.Polls() >= polls + 5; }, 10s));
        EXPECT_EQ(Schuesse(), 3);
        EXPECT_EQ(Gespeichert(2).value_or(Zeile{})[0], 7);
        EXPECT_EQ(ErgRingeDlg->SchussIndex, 3);
        ErgRingeDlg->close();
        Ereignisse();
    }
}

TEST_F(RikaSamErfassung, AnEqualRecordIsTheMachinesRepeatShortlyAfterItsConfirmationAndTheNextTargetLater)
{
    Aufstellung(1, 0, 3);
    AdvancingClock uhr;
    const struct {
        int typ;
        PollSimulator& sim;
        TMachineComPort& com;
        std::string satz;
    } faelle[] = {
        {1, rika, ErgRingeDlg->RikaCom1, RikaSatz({{"090", "10.0", "1", "1"}})},
        {2, sam, ErgRingeDlg->SamCom1, SamSatz({{" 9.0", "10.0", "1", "1"}})},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.typ);
        VereinDb.Exec("DELETE FROM Schuss;");
        VereinDb.Exec("DELETE FROM Teiler;");
        f.com.SetClock(uhr.Fn());
        ZeigenMit(f.typ, f.sim.PortName());
        // The machine misses the confirmation and sends the record again with the next polls.
        f.sim.QueueRecord(f.satz, 1);
        ASSERT_TRUE(ProcessEventsUntil([&] { return f.sim.Waiting() == 0 && Schuesse() == 1 && f.com.Connected(); }, 10s));
        const int polls = f.sim.Polls();
        ASSERT_TRUE(ProcessEventsUntil([&] { return f.sim.Polls() >= polls + 3; }, 10s));
        EXPECT_EQ(Schuesse(), 1);
        EXPECT_EQ(ErgRingeDlg->SchussIndex, 1);
        // The next target without record numbers gives the same bytes: stored in the next field.
        uhr.Advance(TMachineComPort::RepeatWindow + 1ms);
        f.sim.QueueRecord(f.satz);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 2; }, 10s));
        EXPECT_EQ(Gespeichert(1).value_or(Zeile{})[0], 9);
        EXPECT_EQ(ErfassungsTest::Feld(1), "9");
        EXPECT_EQ(ErgRingeDlg->SchussIndex, 2);
        ErgRingeDlg->close();
        Ereignisse();
        f.com.SetClock({});
    }
}

TEST_F(RikaSamErfassung, SilentMachinesAreReportedAndResetOpensAgain)
{
    Aufstellung(1, 0, 3);
    const std::vector<Maschine> faelle = BeideMaschinen();
    ErgRingeDlg->RikaCom1.SetTimings([&] { TPollTimings t = ErgRingeDlg->RikaCom1.Timings(); t.AnswerWait = 300ms; return t; }());
    ErgRingeDlg->SamCom1.SetTimings([&] { TPollTimings t = ErgRingeDlg->SamCom1.Timings(); t.AnswerWait = 300ms; return t; }());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.typ);
        boxen.Clear();
        f.sim.SetAnswering(false);
        ZeigenMit(f.typ, f.sim.PortName());
        // Until the box the connection is being checked; the machine is never called ready.
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
        bool bereit = false;
        ASSERT_TRUE(BisKasten(1, bereit));
        EXPECT_FALSE(bereit);
        EXPECT_EQ(boxen.Shown()[0].text, AnsiString::Format(f.text, f.sim.PortName().c_str()));
        EXPECT_EQ(boxen.Shown()[0].caption, "Fehler");
        EXPECT_EQ(boxen.Shown()[0].flags, unsigned(MB_OKCANCEL));
        EXPECT_FALSE(f.com.Connected());
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
        // A record received before the port closed lands afterwards: stored, and the port stays
        // closed without the status line calling the machine ready.
        MaschinenDatensatz d;
        d.maschTyp = f.typ;
        d.text = f.typ == 1 ? RikaSatz({{"090", "10.0", "1", "1"}}) : SamSatz({{" 9.0", "10.0", "1", "1"}});
        VereinDb.Exec("DELETE FROM Schuss;");
        ErgRingeDlg->MaschinenWarteschlange.Push(d);
        EXPECT_EQ(Schuesse(), 1);
        EXPECT_FALSE(f.com.Connected());
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
        // F10 while the machine is still silent: the port opens, the box comes again, and the
        // status line says again that there is no connection.
        ErgRingeDlg->ResetF10->trigger();
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
        ASSERT_TRUE(BisKasten(2, bereit));
        EXPECT_FALSE(bereit);
        EXPECT_FALSE(f.com.Connected());
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
        f.sim.SetAnswering(true);
        ErgRingeDlg->ResetF10->trigger();
        EXPECT_TRUE(f.com.Connected());
        EXPECT_TRUE(ErgRingeDlg->Awm->isEnabled());
        // Ready once the machine has answered.
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
        EXPECT_TRUE(BisBereit());
        // Deleting the lane's results leaves the open port as it is: still ready.
        ErgRingeDlg->ButtonErgLoeschenClick();
        Ereignisse();
        EXPECT_TRUE(f.com.Connected());
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Maschine bereit zur Scheibeneingabe !");
        ErgRingeDlg->close();
        Ereignisse();
        EXPECT_FALSE(f.com.Connected());
    }
}

TEST_F(RikaSamErfassung, InfoOfBothMachinesAndTheMenuComingBack)
{
    Aufstellung(1, 0, 3);
    ZeigenMit(1, rika.PortName());
    ASSERT_TRUE(BisBereit());
    ErgRingeDlg->Info->trigger();
    ASSERT_EQ(boxen.Shown().size(), 1u);
    EXPECT_EQ(boxen.Shown()[0].text,
              AnsiString::Format("Schnittstelle: %s\nMaschinentyp: SAG1, Version: V1.00\nScheibentyp: Luftpistolenscheibe\nSerie: 1\n"
                                 "Schuss pro Scheibe: 1\nTeilergrenze: 50\n",
                                 rika.PortName().c_str()));
    EXPECT_EQ(boxen.Shown()[0].caption, "Rika-Info");
    EXPECT_TRUE(ErgRingeDlg->RikaCom1.Connected());
    // Opened again after the probe: ready once the machine answers.
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
    EXPECT_TRUE(BisBereit());
    ErgRingeDlg->close();

    boxen.Clear();
    ZeigenMit(2, sam.PortName());
    ASSERT_TRUE(BisBereit());
    ErgRingeDlg->Info->trigger();
    ASSERT_EQ(boxen.Shown().size(), 2u);
    const AnsiString text = AnsiString::Format("Auswertmaschine SAM 4000\nan %s gefunden!", sam.PortName().c_str());
    EXPECT_EQ(boxen.Shown()[0].text, text);
    EXPECT_EQ(boxen.Shown()[0].caption, "Info");
    EXPECT_EQ(boxen.Shown()[1].text, text);
    EXPECT_EQ(boxen.Shown()[1].caption, "Sam-Info");
    EXPECT_TRUE(ErgRingeDlg->SamCom1.Connected());
    EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
    EXPECT_TRUE(BisBereit());
    ErgRingeDlg->close();

    // A port that cannot be opened disables "Info" but keeps "Reset" for reconnecting; the DISAG
    // machine brings back what the SAM hid.
    boxen.Clear();
    ZeigenMit(2, "ttyPELKORA_FEHLT");
    ASSERT_EQ(boxen.Shown().size(), 1u);
    EXPECT_EQ(boxen.Shown()[0].text, "Konnte ttyPELKORA_FEHLT nicht \xf6" "ffnen!");
    EXPECT_FALSE(ErgRingeDlg->Info->isEnabled());
    EXPECT_TRUE(ErgRingeDlg->ResetF10->isEnabled());
    ErgRingeDlg->close();
    ZeigenMit(0, maschine.PortName());
    EXPECT_TRUE(ErgRingeDlg->Awm->isEnabled());
    EXPECT_TRUE(ErgRingeDlg->Info->isVisible());
    EXPECT_TRUE(ErgRingeDlg->Info->isEnabled());
}

TEST_F(RikaSamErfassung, ARecordWhoseCountDisagreesWithItsBlocksSaysHowManyShotsWereNotTaken)
{
    const struct {
        const char* name;
        int typ;
        std::string zaehler;
        int gespeichert;
        const char* status;
    } faelle[] = {
        {"RIKA count no number", 1, "x", 0, "3 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben"},
        {"RIKA count 1 of 3 blocks", 1, "1", 1, "2 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben"},
        {"SAM count no number", 2, "?", 0, "3 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben"},
        {"SAM count 5 of 3 blocks", 2, "5", 3, "2 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben"},
    };
    Aufstellung(1, 1, 3);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        VereinDb.Exec("DELETE FROM Teiler;");
        PollSimulator& m = f.typ == 1 ? rika : sam;
        ZeigenMit(f.typ, m.PortName());
        beeps = 0;
        const int bestaetigt = m.Confirms();
        if (f.typ == 1) m.QueueRecord(RikaSatz({{"091", "30.0", "1", "1"}, {"092", "30.0", "1", "1"}, {"093", "30.0", "1", "1"}}, f.zaehler));
        else m.QueueRecord(SamSatz({{" 9.1", "30.0", "1", "1"}, {" 9.2", "30.0", "1", "1"}, {" 9.3", "30.0", "1", "1"}}, f.zaehler));
        ASSERT_TRUE(ProcessEventsUntil([&] { return m.Confirms() > bestaetigt && ErgRingeDlg->MaschinenWarteschlange.Wartend() == 0 &&
                                                    ErgRingeDlg->StatusPanel0->text() == QString::fromUtf8(f.status); },
                                       10s));
        EXPECT_EQ(Schuesse(), f.gespeichert);
        EXPECT_GE(beeps, 1);
    }
}

TEST_F(RikaSamErfassung, ARikaThatFallsSilentStaysConnectedAndTheStatusLineSaysSo)
{
    Aufstellung(1, 0, 3);
    // A silent machine: polls sent again cannot change what it answers.
    ErgRingeDlg->RikaCom1.SetTimings([&] { TPollTimings t = ErgRingeDlg->RikaCom1.Timings(); t.AnswerWait = 300ms; return t; }());
    ZeigenMit(1, rika.PortName());
    ASSERT_TRUE(rika.WaitFor([&] { return rika.Commands().size() >= 5; }));
    const int starts = rika.Starts();
    rika.QueueRecord(RikaSatz({{"090", "10.0", "1", "1"}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 1 && ErgRingeDlg->RikaCom1.Connected(); }, 10s));
    // The port reopens after the record: silent before the start byte is answered would be an error.
    ASSERT_TRUE(rika.WaitFor([&] { return rika.Starts() > starts; }));
    rika.SetAnswering(false);
    const QString stumm = QString::fromUtf8("Die Maschine antwortet nicht, bitte Verbindung pr\xc3\xbc" "fen");
    ASSERT_TRUE(ProcessEventsUntil([&] { return ErgRingeDlg->StatusPanel0->text() == stumm; }, 10s));
    // No error: the port stays open and the polls go on.
    const int polls = rika.Polls();
    ASSERT_TRUE(ProcessEventsUntil([&] { return rika.Polls() > polls; }, 10s));
    EXPECT_TRUE(ErgRingeDlg->RikaCom1.Connected());
    EXPECT_TRUE(boxen.Shown().empty());
    // It answers again: the text goes, and its shots are taken.
    rika.SetAnswering(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return ErgRingeDlg->StatusPanel0->text() == "Maschine bereit zur Scheibeneingabe !"; }, 10s));
    rika.QueueRecord(RikaSatz({{"080", "10.0", "1", "1"}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 2; }, 10s));
    EXPECT_EQ(Gespeichert(1).value_or(Zeile{})[0], 8);
    EXPECT_TRUE(boxen.Shown().empty());
}

TEST_F(RikaSamErfassung, AnUnpluggedMachineIsReportedAtOnceAndF10Reconnects)
{
    Aufstellung(1, 0, 3);
    const std::vector<Maschine> faelle = BeideMaschinen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.typ);
        // Only the lost line can give the error here: a silent machine would take a minute.
        TPollTimings lang = f.typ == 1 ? ErgRingeDlg->RikaCom1.Timings() : ErgRingeDlg->SamCom1.Timings();
        lang.AnswerWait = 60s;
        if (f.typ == 1) ErgRingeDlg->RikaCom1.SetTimings(lang);
        else ErgRingeDlg->SamCom1.SetTimings(lang);
        boxen.Clear();
        VereinDb.Exec("DELETE FROM Schuss;");
        ZeigenMit(f.typ, f.sim.Line.StableName());
        ASSERT_TRUE(f.com.Connected());
        f.sim.QueueRecord(f.typ == 1 ? RikaSatz({{"090", "10.0", "1", "1"}}) : SamSatz({{" 9.0", "10.0", "1", "1"}}));
        ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 1 && f.com.Connected(); }, 10s));
        f.sim.Line.Unplug();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !boxen.Shown().empty(); }, 20s));
        EXPECT_EQ(boxen.Shown()[0].text, AnsiString::Format(f.text, Konfigdaten.ComNr.c_str()));
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), "Keine Verbindung zur Maschine, F10 = Reset");
        EXPECT_FALSE(f.com.Connected());
        ProcessEventsFor(100ms);
        EXPECT_EQ(boxen.Shown().size(), 1u);
        // Plugged in again: F10 connects, the status line says so and the next record is taken.
        f.sim.Line.Plug();
        ErgRingeDlg->ResetF10->trigger();
        ASSERT_TRUE(f.com.Connected());
        EXPECT_EQ(ErgRingeDlg->StatusPanel0->text(), Pruefen());
        EXPECT_TRUE(BisBereit());
        f.sim.QueueRecord(f.typ == 1 ? RikaSatz({{"080", "10.0", "1", "1"}}) : SamSatz({{" 8.0", "10.0", "1", "1"}}));
        ASSERT_TRUE(ProcessEventsUntil([&] { return Schuesse() == 2; }, 10s));
        EXPECT_EQ(boxen.Shown().size(), 1u);
        ErgRingeDlg->close();
        Ereignisse();
    }
}

TEST_F(RikaSamErfassung, ShotsWithoutAFreeFieldAreAllNamedUntilTheUserActs)
{
    Aufstellung(4, 1, 3);
    InsertTestErgebnis(5, {0, 2002, "Schulz, Bernd", "3", 0});
    const struct {
        int typ;
        PollSimulator& sim;
        std::string (*satz)(const std::vector<std::array<std::string, 4>>&, std::string);
        // (The last two differ: an equal record shortly after is the machine's repeat.)
        std::vector<std::array<std::string, 4>> vier, zwei, eins, nochEins;
    } faelle[] = {
        {1, rika, RikaSatz,
         {{"011", "30.0", "1", "1"}, {"022", "30.0", "1", "1"}, {"033", "30.0", "1", "1"}, {"044", "30.0", "1", "1"}},
         {{"055", "30.0", "1", "1"}, {"?", "?", "", ""}},
         {{"077", "30.0", "1", "1"}},
         {{"088", "30.0", "1", "1"}}},
        {2, sam, SamSatz,
         {{" 1.1", "30.0", "1", "1"}, {" 2.2", "30.0", "1", "1"}, {" 3.3", "30.0", "1", "1"}, {" 4.4", "30.0", "1", "1"}},
         {{" 5.5", "30.0", "1", "1"}, {"?", "?", "", ""}},
         {{" 7.7", "30.0", "1", "1"}},
         {{" 8.8", "30.0", "1", "1"}}},
    };
    const QString meldung4 = QString::fromUtf8("Kein freies Feld mehr: 4 Sch\xc3\xbcsse nicht gespeichert: 1.1, 2.2, 3.3, 4.4");
    const QString meldung6 = QString::fromUtf8("Kein freies Feld mehr: 6 Sch\xc3\xbcsse nicht gespeichert: 1.1, 2.2, 3.3, 4.4, 5.5, ?");
    const QString meldung1 = "Kein freies Feld mehr: Schuss 7.7 nicht gespeichert";
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.typ);
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        for (int i = 0; i < 40; ++i) Schuss(5, "12", i, 9, 90);
        Intdat.AktStreifenIndex = ErgRingeDlg->ComboBoxStreifennr->findData("12");
        ZeigenMit(f.typ, f.sim.PortName());
        ASSERT_EQ(ErgRingeDlg->Streifennr, "12");
        const int hoehe = ErgRingeDlg->height();
        auto zeigt = [&](const QString& text) {
            return ProcessEventsUntil([&] { return ErgRingeDlg->MeldungOhneFeld->isVisible() && ErgRingeDlg->LabelOhneFeld->text() == text; });
        };
        // A full lane: none of the record's shots is stored, each is named.
        f.sim.QueueRecord(f.satz(f.vier, {}));
        ASSERT_TRUE(zeigt(meldung4));
        // Records after it add theirs (a shot the machine could not read as "?"); a record whose
        // head and blocks disagree says so in the status line and the shots stay named.
        f.sim.QueueRecord(f.satz(f.zwei, {}));
        ASSERT_TRUE(zeigt(meldung6));
        f.sim.QueueRecord(f.satz(f.eins, "x"));
        const QString kopf = QString::fromUtf8("1 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben");
        ASSERT_TRUE(ProcessEventsUntil([&] { return ErgRingeDlg->StatusPanel0->text() == kopf; }));
        EXPECT_EQ(ErgRingeDlg->LabelOhneFeld->text(), meldung6);
        EXPECT_EQ(Schuesse(), 40);
        EXPECT_EQ(VereinDb.Query("SELECT SUM(Ringwert_z) FROM Schuss;").Int(0, 0), 40 * 90);
        // The line lies between the display boxes and the status line: the window grew by it.
        const QRect zeile = ErgRingeDlg->MeldungOhneFeld->geometry();
        EXPECT_GT(zeile.top(), ErgRingeDlg->GroupBox1->geometry().bottom());
        EXPECT_EQ(ErgRingeDlg->StatusBar1->geometry().top(), zeile.bottom() + 1);
        EXPECT_EQ(ErgRingeDlg->StatusBar1->parentWidget()->height(), ErgRingeDlg->StatusBar1->geometry().bottom() + 1);
        EXPECT_EQ(ErgRingeDlg->height(), hoehe + zeile.height());

        // Typing is acting on it: the line goes and the window has its height again.
        Klicke(0);
        Leeren();
        Tippe("9.1");
        EXPECT_FALSE(ErgRingeDlg->MeldungOhneFeld->isVisible());
        EXPECT_EQ(ErgRingeDlg->height(), hoehe);
        // The next shot without a field starts a new line; closing it is acting on it too.
        f.sim.QueueRecord(f.satz(f.eins, {}));
        ASSERT_TRUE(zeigt(meldung1));
        const QWidget* fokus = QApplication::focusWidget();
        ErgRingeDlg->ButtonOhneFeldSchliessen->click();
        EXPECT_FALSE(ErgRingeDlg->MeldungOhneFeld->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), fokus);
        // By keyboard: Shift+Tab from the lane's first field reaches the close button, Space
        // closes the line, and the focus goes back to the lane without moving the next shot's place.
        Klicke(0);
        f.sim.QueueRecord(f.satz(f.zwei, {}));
        ASSERT_TRUE(zeigt(QString::fromUtf8("Kein freies Feld mehr: 2 Sch\xc3\xbcsse nicht gespeichert: 5.5, ?")));
        ASSERT_EQ(FokusFeld(), 0);
        Taste(Qt::Key_Backtab, "");
        ASSERT_EQ(QApplication::focusWidget(), ErgRingeDlg->ButtonOhneFeldSchliessen);
        const int naechster = ErgRingeDlg->SchussIndex;
        Taste(Qt::Key_Space, " ");
        EXPECT_FALSE(ErgRingeDlg->MeldungOhneFeld->isVisible());
        EXPECT_GE(FokusFeld(), 0);
        EXPECT_EQ(ErgRingeDlg->SchussIndex, naechster);
        // So is changing the lane.
        f.sim.QueueRecord(f.satz(f.nochEins, {}));
        ASSERT_TRUE(zeigt("Kein freies Feld mehr: Schuss 8.8 nicht gespeichert"));
        ErgRingeDlg->ComboBoxStreifennrChange(ErgRingeDlg->ComboBoxStreifennr->findData("3"));
        EXPECT_FALSE(ErgRingeDlg->MeldungOhneFeld->isVisible());
        EXPECT_EQ(ErgRingeDlg->height(), hoehe);
        ErgRingeDlg->close();
        Ereignisse();
    }
}
