// The settings dialog's machine test and machine search against simulated machines on
// pseudo-terminals, a silent line and a port that does not exist.
#include "app/Konfig.h"
#include "platform/MessageBox.h"
#include "platform/SerialPortList.h"
#include "support/DisagSimulator.h"
#include "support/PollSimulator.h"
#include "support/TestDatabases.h"
#include "ui/Pelk32EinstellungenDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A port name that no simulator creates, so opening it fails at once; the fixture makes it the
// configured port whenever the configured one is not among the offered ports.
const AnsiString FehlenderPort = "ttyPELKORA_FEHLT";

// Records each message box the dialog raises instead of showing it, answers it with antwort, and
// notes whether a wait cursor was still set when the box came up.
class MachineSearch : public testing::Test {
protected:
    void SetUp() override
    {
        // The handler reads antwort when the box appears, so a test can switch from IDYES to IDNO
        // between two searches of the same dialog.
        SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            // Overwritten per box, so after several boxes it holds the state at the last one.
            cursorWhileBox = QApplication::overrideCursor() != nullptr;
            return antwort;
        });
    }
    void TearDown() override
    {
        // The dialog goes first, while the port provider and box handler are still this test's;
        // clearing them afterwards leaves later tests with no handler from here.
        dlg.reset();
        SetSerialPortProvider({});
        SetMessageBoxHandler({});
    }

    // probeWait: a busy machine may answer late, and an answer ends each wait at once; a silent
    // line waits it out on every probe.
    TPelk32EinstellungenDlg& oeffne(std::vector<AnsiString> ports, std::chrono::milliseconds probeWait = 2s)
    {
        // The configured port is offered too: never a real device of this machine.
        if (std::find(ports.begin(), ports.end(), AnsiString(Konfigdaten.ComNr)) == ports.end())
            Konfigdaten.ComNr = FehlenderPort.str();
        // The port list is captured by value, so the provider stays valid after this call returns.
        SetSerialPortProvider([ports] { return ports; });
        // Created only after the provider is set, so the port list it builds comes from these
        // ports.
        dlg = std::make_unique<TPelk32EinstellungenDlg>();
        // No DISAG machine answers in these searches: its probe's tries need not take long.
        TRm3WinTimings r = dlg->Rm3WinCom1.Timings();
        // Every DISAG wait is cut to 40 ms, so a port without a DISAG machine costs only a few
        // short waits per try.
        r.EnqWait = r.AckWait = r.ReplyWait = 40ms;
        dlg->Rm3WinCom1.SetTimings(r);
        // The Rika and Sam connections get the same poll timings; only ProbeWait differs from
        // their defaults.
        TPollTimings t = dlg->RikaCom1.Timings();
        t.ProbeWait = probeWait;
        dlg->RikaCom1.SetTimings(t);
        dlg->SamCom1.SetTimings(t);
        dlg->show();
        return *dlg;
    }

    // Declared before dlg, so the dialog is destroyed before the databases even if TearDown did
    // not reset it.
    TestDatabases dbs;
    std::unique_ptr<TPelk32EinstellungenDlg> dlg;
    std::vector<MessageBoxRequest> boxes;
    // Yes by default, so a found machine is taken over unless a test sets IDNO.
    int antwort = IDYES;
    // Starts true, so a test that sees no box cannot pass the check that the cursor was gone.
    bool cursorWhileBox = true;
};
}

// Three ports are offered: one that cannot be opened, one that stays silent for the 500 ms probe
// wait, and the SAM, which answers and is found.
TEST_F(MachineSearch, FindsTheSamAfterAMissingAndASilentPortAndTakesItOverOnYes)
{
    MachineSimulator still;
    PollSimulator sam{PollSimulator::Sam()};
    Konfigdaten.MaschTyp = 0;
    Konfigdaten.ComNr = FehlenderPort.str();
    auto& d = oeffne({FehlenderPort, still.PortName(), sam.PortName()}, 500ms);
    ASSERT_TRUE(d.ButtonMaschineSuchen->isEnabled());
    d.ButtonMaschineSuchen->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, AnsiString::Format("Auswertmaschine SAM 4000 an %s gefunden!\n\n\xdc" "bernehmen ?", sam.PortName().c_str()));
    EXPECT_EQ(boxes[0].caption, "Info Maschinensuche");
    EXPECT_EQ(boxes[0].buttons(), unsigned(MB_YESNO));
    // The wait cursor of the search is already restored when the question appears, and stays
    // restored after it.
    EXPECT_FALSE(cursorWhileBox);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Yes takes type 2 and the SAM's port into Konfigdaten and into both combo boxes.
    EXPECT_EQ(Konfigdaten.MaschTyp, 2);
    EXPECT_EQ(Konfigdaten.ComNr, sam.PortName().str());
    EXPECT_EQ(d.ComboBoxMaschTyp->currentText(), "Sam 4000");
    EXPECT_EQ(d.ComboBoxComNr->currentText(), sam.PortName().ToQString());

    // Answered No, the next search changes nothing.
    Konfigdaten.MaschTyp = 0;
    Konfigdaten.ComNr = FehlenderPort.str();
    d.ComboBoxMaschTyp->setCurrentIndex(0);
    antwort = IDNO;
    d.ButtonMaschineSuchen->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Konfigdaten.MaschTyp, 0);
    EXPECT_EQ(Konfigdaten.ComNr, FehlenderPort.str());
    EXPECT_EQ(d.ComboBoxMaschTyp->currentIndex(), 0);
}

TEST_F(MachineSearch, FindsEachFamilyWithItsOwnText)
{
    DisagSimulator disag;
    // Only TYP is answered, with nothing after the equals sign: an empty model must still read as
    // RM IV.
    disag.SetOnCommand([&](const std::string& t) {
        if (t == "TYP") disag.SendLine("TYP=");
    });
    PollSimulator rika{PollSimulator::Rika()};
    // The search text shows this answer raw as Version 98, while the machine test shows it as
    // V0.98.
    rika.SetStartAnswer("98");
    const struct {
        const char* name;
        AnsiString port;
        const char* text;
        int typ;
    } cases[] = {
        {"DisagEmptyModelIsRmIV", disag.PortName(), "Disag RM IV an %s gefunden !\n\n\xdc" "bernehmen ?", 0},
        {"RikaWithItsRawAnswer", rika.PortName(), "Auswertmaschine Rika SAG Version 98 an %s gefunden!\n\n\xdc" "bernehmen ?", 1},
    };
    // Each case opens a fresh dialog offering only its own port; MaschTyp starts at 2, so taking
    // over type 0 or 1 is visible.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Konfigdaten.MaschTyp = 2;
        // Replacing dlg destroys the previous case's dialog; a configured port left over from that
        // case is not offered and becomes FehlenderPort.
        auto& d = oeffne({c.port});
        d.ButtonMaschineSuchen->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, AnsiString::Format(c.text, c.port.c_str()));
        EXPECT_EQ(Konfigdaten.MaschTyp, c.typ);
        EXPECT_EQ(Konfigdaten.ComNr, c.port.str());
    }
}

TEST_F(MachineSearch, NothingFoundNamesThePortThatCouldNotBeOpened)
{
    MachineSimulator still;
    Konfigdaten.MaschTyp = 1;
    // 300 ms bounds how long the silent line holds up the search.
    auto& d = oeffne({FehlenderPort, still.PortName()}, 300ms);
    d.ButtonMaschineSuchen->click();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the port that could not be opened is named; the silent port is not listed.
    EXPECT_EQ(boxes[0].text, "Keine Maschine gefunden !\n\nNicht zu \xf6" "ffnen: " + FehlenderPort);
    EXPECT_EQ(boxes[0].caption, "Info Maschinensuche");
    EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONERROR));
    // Nothing found leaves the stored type as it was.
    EXPECT_EQ(Konfigdaten.MaschTyp, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MachineSearch, MachineTestTexts)
{
    DisagSimulator disag;
    disag.SetOnCommand([&](const std::string& t) {
        if (t == "TYP") disag.SendLine("TYP=");
    });
    PollSimulator rika{PollSimulator::Rika()};
    rika.SetStartAnswer("98");
    PollSimulator sam{PollSimulator::Sam()};
    MachineSimulator still;
    const struct {
        const char* name;
        int typ;
        AnsiString port;
        const char* text;   // with the port for %s
        const char* caption;
        unsigned icon;
    } cases[] = {
        {"DisagEmptyModelIsRmIV", 0, disag.PortName(), "Auswertmaschine Disag RM IV\nan %s gefunden!", "Info", MB_ICONINFORMATION},
        {"RikaAnswer98", 1, rika.PortName(), "Auswertmaschine Rika SAG Version V0.98\nan %s gefunden!", "Info", MB_ICONINFORMATION},
        {"Sam", 2, sam.PortName(), "Auswertmaschine SAM 4000\nan %s gefunden!", "Info", MB_ICONINFORMATION},
        {"SamSilent", 2, still.PortName(), "Auswertmaschine SAM 4000\nan %s nicht gefunden!", "Fehler", MB_ICONERROR},
        {"RikaSilent", 1, still.PortName(), "Auswertmaschine Rika SAG \nan %s nicht gefunden!", "Fehler", MB_ICONERROR},
    };
    // All five ports are offered in one dialog; each case selects its port by text and its type by
    // list position.
    auto& d = oeffne({disag.PortName(), rika.PortName(), sam.PortName(), still.PortName(), FehlenderPort});
    TPollTimings kurz = d.SamCom1.Timings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // A silent line waits out the whole ProbeWait, so it gets 100 ms; an answering machine
        // ends the wait at once, so 2 s costs nothing.
        kurz.ProbeWait = c.port == still.PortName() ? 100ms : 2s;
        // Both connections get the timings because the cases switch between type 1 and type 2.
        d.SamCom1.SetTimings(kurz);
        d.RikaCom1.SetTimings(kurz);
        d.ComboBoxMaschTyp->setCurrentIndex(c.typ);
        d.ComboBoxComNr->setCurrentIndex(d.ComboBoxComNr->findText(c.port.ToQString()));
        d.ButtonMaschinentest->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, AnsiString::Format(c.text, c.port.c_str()));
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].icon(), c.icon);
    }
    // A port that cannot be opened: the error box, no setting changed.
    boxes.clear();
    // Stored type 0 against selected type 2: the check below shows the machine test writes no
    // setting.
    Konfigdaten.MaschTyp = 0;
    d.ComboBoxMaschTyp->setCurrentIndex(2);
    d.ComboBoxComNr->setCurrentIndex(d.ComboBoxComNr->findText(FehlenderPort.ToQString()));
    d.ButtonMaschinentest->click();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the port's name is checked, not the whole wording of the error.
    EXPECT_NE(boxes[0].text.str().find(FehlenderPort.str()), std::string::npos);
    EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONERROR));
    EXPECT_EQ(Konfigdaten.MaschTyp, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
