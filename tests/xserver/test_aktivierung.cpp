// The program on a real X server without a window manager, driven by keys that the server
// delivers (xdotool): after a box or modal dialog closes, nothing but the program itself gives the
// window that was active before it its activation back. Typed values must be stored and the
// windows' shortcuts must work right after the box, as with a window manager.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "platform/Help.h"
#include "platform/PrinterSetup.h"
#include "platform/Services.h"
#include "platform/Wartezeit.h"
#include "shell/Startup.h"
#include "support/DisagSimulator.h"
#include "support/Fixtures.h"
#include "support/LineupLeaderData.h"
#include "support/TestDatabases.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {
// Keys and the pointer as the X server delivers them: to the window that has the keyboard, or,
// when none has it, to the window under the pointer.
void Xdotool(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("xdotool", args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << ": " << p.errorString().toStdString() << " "
                      << p.readAll().toStdString();
}

// The pointer over a widget, as where the user's hand left it.
void ZeigerAuf(const QWidget* w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    Xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

// A box or modal dialog with this title that the X server gave the keyboard.
bool BoxBereit(const QString& titel)
{
    const QWidget* m = QApplication::activeModalWidget();
    return m && m->isActiveWindow() && m->windowTitle() == titel;
}

bool KeineBox() { return QApplication::activeModalWidget() == nullptr; }

// Steps that run one after the other from the event loop, each once its condition holds, so that
// they go on inside the modal loops of the boxes and dialogs that earlier steps open. When time
// runs out every modal window is closed, so that a failing test ends.
class Ablauf {
public:
    void Schritt(const char* name, std::function<bool()> bedingung, std::function<void()> tun = {})
    {
        m_schritte.push_back({name, std::move(bedingung), std::move(tun)});
    }

    // Empty when every step ran; else the step that waited in vain.
    std::string Ausfuehren(std::chrono::milliseconds frist = 60s)
    {
        const auto bis = std::chrono::steady_clock::now() + frist;
        bool abgebrochen = false;
        QTimer t;
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (abgebrochen || m_naechster >= m_schritte.size()) return;
            if (std::chrono::steady_clock::now() > bis) {
                abgebrochen = true;
                while (QWidget* m = QApplication::activeModalWidget()) m->close();
                return;
            }
            Schritt_& s = m_schritte[m_naechster];
            if (!s.bedingung()) return;
            ++m_naechster;
            if (s.tun) s.tun();
        });
        t.start();
        while (!abgebrochen && m_naechster < m_schritte.size()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        t.stop();
        return m_naechster < m_schritte.size() ? m_schritte[m_naechster].name : std::string();
    }

private:
    struct Schritt_ {
        std::string name;
        std::function<bool()> bedingung;
        std::function<void()> tun;
    };
    std::vector<Schritt_> m_schritte;
    std::size_t m_naechster = 0;
};

const char* const kNeunen[] = {"key", "--delay", "40", "9", "Return", "9", "Return", "9", "Return", "9", "Return", "9", "Return"};

int GespeicherteNeunen()
{
    return int(VereinDb.Query("SELECT COUNT(*) FROM Schuss WHERE Tindex = 5 AND Streifennr = '12' AND Ringwert = 9;").Int(0, 0));
}
}

class OhneFenstermanager : public testing::Test {
protected:
    OhneFenstermanager()
    {
        SetHelpHandler([](QWidget*, const QString&) {});
        services::setWait([](std::chrono::milliseconds) {});
        services::setBeep([] {});
        SetInstalledPrintersHandler([] { return QStringList(); });
        Konfigdaten.SchuetzenAnzeigeOffen = 0;
        Konfigdaten.WklDatenVorhanden = 0;
    }
    ~OhneFenstermanager() override
    {
        DestroyWindows();
        SetInstalledPrintersHandler({});
        SetHelpHandler({});
        services::setWait({});
        services::setBeep({});
    }

    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on a private X server"; }

    // The main window, active, with the pointer over it.
    void Hauptfenster()
    {
        CreateWindows();
        TRm3WinTimings t;
        t.AckWait = 1s;   // a frame sent again on a busy machine would meet the machine's next line
        t.ReplyWait = 1s;
        ErgRingeDlg->Rm3WinCom1.SetTimings(t);
        Form1->show();
        Form1->activateWindow();
        ASSERT_TRUE(WartenMitEreignissen([] { return Form1->isActiveWindow(); }, 30000));
        ZeigerAuf(Form1);
    }

    TestDatabases dbs;
    DisagSimulator maschine;
};

// The boxes of the results window that took its activation; the user closes each with Return and
// types five values right away, the pointer over the ring fields.
struct Box {
    const char* name;
    // Steps from the open results window up to the box, and its title.
    std::function<void(Ablauf&, DisagSimulator&)> oeffnen;
    const char* titel;
    friend void PrintTo(const Box& b, std::ostream* os) { *os << b.name; }
};

class BoxImErgebnisfenster : public OhneFenstermanager, public testing::WithParamInterface<Box> {};

TEST_P(BoxImErgebnisfenster, DanachGetippteWerteWerdenGespeichert)
{
    const Box& box = GetParam();
    VereinDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, AnzSerien, Schproscheibe, Teilergrenze, ShowNameFlag, "
                  "ShowScheibeFlag, Scheibentypindex, SchussbildFlag, Zehntelflag) VALUES (0, 'Luftgewehr', 6, 1, 50, 0, 0, 0, 0, 0);");
    InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
    InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
    Intdat.AktMannschaftIndex = 0;
    Intdat.AktStreifenIndex = 0;
    Konfigdaten.MaschTyp = 0;
    Konfigdaten.ComNr = maschine.PortName().str();
    Hauptfenster();

    Ablauf a;
    a.Schritt("F4 in the main window", [] { return true; }, [] { Xdotool({"key", "F4"}); });
    a.Schritt("results window shown", [] { return ErgRingeDlg->isVisible(); },
              [] { ZeigerAuf(ErgRingeDlg->RingEdits[25]); });
    box.oeffnen(a, maschine);
    a.Schritt(box.titel, [&] { return BoxBereit(QString::fromUtf8(box.titel)); }, [] { Xdotool({"key", "Return"}); });
    a.Schritt("box closed", KeineBox, [] {
        QStringList keys;
        for (const char* k : kNeunen) keys << k;
        Xdotool(keys);
    });
    a.Schritt("five values stored", [] { return GespeicherteNeunen() == 5; });
    EXPECT_EQ(a.Ausfuehren(), "") << "stored: " << GespeicherteNeunen();
    EXPECT_TRUE(WartenMitEreignissen([] { return ErgRingeDlg->isActiveWindow(); }, 10000));
    EXPECT_EQ(GespeicherteNeunen(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Boxen, BoxImErgebnisfenster,
    testing::Values(
        Box{"MaschineNichtGefunden",
            [](Ablauf&, DisagSimulator& m) { m.SetAnswerEnq([](int) { return false; }); }, "Fehler"},
        Box{"SchussPruefen",
            [](Ablauf& a, DisagSimulator& m) {
                a.Schritt("machine set", [&m] { return !m.Commands().empty(); },
                          [&m] { EXPECT_TRUE(m.SendLine("SCH=1;7.0;30.0;90.0;0")); });
                a.Schritt("machine shot stored",
                          [] { return !VereinDb.Query("SELECT 1 FROM Schuss WHERE Ringwert = 7;").Empty(); },
                          [&m] { EXPECT_TRUE(m.SendLine("WSC=-1")); });
            },
            "Schuss Nr. 1 pr\xc3\xbc" "fen!"},
        Box{"ErgebnisseLoeschen",
            [](Ablauf& a, DisagSimulator& m) {
                a.Schritt("machine set", [&m] { return !m.Commands().empty(); }, [] { Xdotool({"key", "F6"}); });
            },
            "Ergebnisse l\xc3\xb6schen"}),
    CaseName());

// F3 of the main window right after a box there, F2 of the line-up dialog right after a box in it,
// and F3 again once the dialog has closed.
TEST_F(OhneFenstermanager, TastenkuerzelWirkenGleichNachEinerBox)
{
    FillLineupLeaderData();
    Konfigdaten.AktDisziplinIndex = 0;
    Hauptfenster();
    auto* dlg = PelkMannschaftsaufstellungDlg;
    const auto dialogBereit = [dlg] { return QApplication::activeModalWidget() == dlg && dlg->isActiveWindow(); };

    Ablauf a;
    // "Ergebnisse" without a line-up: a box.
    a.Schritt("F4 in the main window", [] { return true; }, [] { Xdotool({"key", "F4"}); });
    a.Schritt("Info", [] { return BoxBereit("Info"); }, [] { Xdotool({"key", "Return"}); });
    a.Schritt("box closed", KeineBox, [] { Xdotool({"key", "F3"}); });
    // Printing without a printer: a box in the dialog.
    a.Schritt("line-up dialog open", dialogBereit, [] { Xdotool({"key", "F8"}); });
    a.Schritt("Fehler", [] { return BoxBereit("Fehler"); }, [] { Xdotool({"key", "Return"}); });
    a.Schritt("box in the dialog closed", [dlg] { return QApplication::activeModalWidget() == dlg; },
              [] { Xdotool({"key", "F2"}); });
    a.Schritt("line-up stored and the dialog closed", [dlg] { return !dlg->isVisible() && KeineBox(); },
              [] { Xdotool({"key", "F3"}); });
    a.Schritt("line-up dialog open again", dialogBereit, [] { Xdotool({"key", "Escape"}); });
    a.Schritt("dialog closed again", [dlg] { return !dlg->isVisible(); });
    EXPECT_EQ(a.Ausfuehren(), "");
    EXPECT_EQ(VereinDb.Query("SELECT COUNT(*) FROM Mannschaft;").Int(0, 0), 1);
    EXPECT_TRUE(WartenMitEreignissen([] { return Form1->isActiveWindow(); }, 10000));
}
