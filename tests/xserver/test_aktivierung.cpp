// The program on a real X server without a window manager, driven by keys that the server
// delivers (xdotool): at start and after any window of the program closes, nothing but the program
// itself gives a window the activation. Typed values must be stored and the windows' shortcuts
// must work right after the box, the window or the start, as with a window manager; a window that
// closes while the user works in another application leaves the keyboard there.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "platform/Help.h"
#include "platform/PrinterSetup.h"
#include "platform/Services.h"
#include "platform/Wartezeit.h"
#include "reports/Pelk32MannschaftsleiterDlg.h"
#include "shell/Startup.h"
#include "support/DisagSimulator.h"
#include "support/Fixtures.h"
#include "support/LineupLeaderData.h"
#include "support/TestDatabases.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {
// Keys and the pointer as the X server delivers them: to the window that has the keyboard, or,
// when none has it, to the window under the pointer. Returns what xdotool prints (a window's number).
QString Xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << ": " << p.errorString().toStdString() << " "
                      << p.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The pointer over a widget, as where the user's hand left it.
void ZeigerAuf(const QWidget* w, const QPoint& stelle)
{
    const QPoint p = w->mapToGlobal(stelle);
    Xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

void ZeigerAuf(const QWidget* w) { ZeigerAuf(w, w->rect().center()); }

// Notes that the pointer entered a window, as the program saw it.
class Eintritt : public QObject {
public:
    explicit Eintritt(QWindow* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Enter) gesehen = true;
        return false;
    }
    bool gesehen = false;
};

// Another application's window (xeyes), in the top left corner where no window of the program stands.
class FremdeAnwendung {
public:
    FremdeAnwendung()
    {
        m_prozess.start("xeyes", {"-geometry", "40x40+0+0"});
        if (!m_prozess.waitForStarted(30000)) {
            ADD_FAILURE() << "xeyes: " << m_prozess.errorString().toStdString();
            return;
        }
        m_fenster = Xdotool({"search", "--sync", "--onlyvisible", "--classname", "xeyes"}).section('\n', 0, 0);
    }
    ~FremdeAnwendung()
    {
        m_prozess.kill();
        m_prozess.waitForFinished(30000);
    }

    // The user turns to it: the pointer goes there and the X server gives it the keyboard.
    void Zuwenden() const
    {
        Xdotool({"mousemove", "20", "20"});
        Xdotool({"windowfocus", "--sync", m_fenster});
    }
    bool HatTastatur() const { return Xdotool({"getwindowfocus"}) == m_fenster; }

private:
    QProcess m_prozess;
    QString m_fenster;
};

// A box or modal dialog with this title that the X server gave the keyboard.
bool BoxBereit(const QString& titel)
{
    const QWidget* m = QApplication::activeModalWidget();
    return m && m->isActiveWindow() && m->windowTitle() == titel;
}

bool KeineBox() { return QApplication::activeModalWidget() == nullptr; }

// A modal dialog of the program that the X server gave the keyboard.
bool DialogBereit(const QWidget* d) { return QApplication::activeModalWidget() == d && d->isActiveWindow(); }

bool ErgebnisfensterBereit() { return ErgRingeDlg->isVisible() && ErgRingeDlg->isActiveWindow(); }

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

    // One line-up with one lane, whose results window shows no companion windows; its machine is
    // the simulator.
    void EineAufstellung()
    {
        VereinDb.Exec("UPDATE Disznamen SET AnzSerien = 6, ShowNameFlag = 0, ShowScheibeFlag = 0, Zehntelflag = 0 WHERE Nr = 0;");
        InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
        InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
        Intdat.AktMannschaftIndex = 0;
        Intdat.AktStreifenIndex = 0;
        Konfigdaten.MaschTyp = 0;
        Konfigdaten.ComNr = maschine.PortName().str();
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
    EineAufstellung();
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
    const auto dialogBereit = [dlg] { return DialogBereit(dlg); };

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

// Started, the program has the keyboard in its main window: F4 acts at once, without a click.
TEST(OhneFenstermanagerStart, F4WirktGleichNachDemStart)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on a private X server";
    std::string offen = "the loop did not run";
    StartupHooks h;
    h.runLoop = [&] {
        Ablauf a;
        a.Schritt("main window on the screen", [] { return Form1->windowHandle() && Form1->windowHandle()->isExposed(); },
                  [] {
                      ZeigerAuf(Form1);
                      Xdotool({"key", "F4"});
                  });
        // No line-up yet: a box says so.
        a.Schritt("Info", [] { return BoxBereit("Info"); }, [] { Xdotool({"key", "Return"}); });
        a.Schritt("box closed", KeineBox);
        offen = a.Ausfuehren();
        Form1->close();
        QApplication::exec();  // until the quit that closing the main window asks for
    };
    EXPECT_EQ(RunPelkora(*qApp, h), 0);
    EXPECT_EQ(offen, "");
}

// The results window closes (Esc; Esc after a refused value, whose box has given the window its
// keyboard back just before it closes; a click on "Beenden ESC" while another application had the
// keyboard): the main window's keys act at once, F4 and then F3.
struct Schliessen {
    const char* name;
    std::function<void(Ablauf&)> schliessen;
};

class ErgebnisfensterSchliesst : public OhneFenstermanager, public testing::WithParamInterface<Schliessen> {};

TEST_P(ErgebnisfensterSchliesst, DieTastenDesHauptfenstersWirkenGleich)
{
    EineAufstellung();
    Hauptfenster();
    auto* dlg = PelkMannschaftsaufstellungDlg;
    Ablauf a;
    a.Schritt("F4 in the main window", [] { return true; }, [] { Xdotool({"key", "F4"}); });
    GetParam().schliessen(a);
    a.Schritt("results window closed", [] { return !ErgRingeDlg->isVisible() && KeineBox(); },
              [] { Xdotool({"key", "F4"}); });
    a.Schritt("results window active again", ErgebnisfensterBereit, [] { Xdotool({"key", "Escape"}); });
    a.Schritt("results window closed again", [] { return !ErgRingeDlg->isVisible(); }, [] { Xdotool({"key", "F3"}); });
    a.Schritt("line-up dialog open", [dlg] { return DialogBereit(dlg); }, [] { Xdotool({"key", "Escape"}); });
    a.Schritt("line-up dialog closed", [dlg] { return !dlg->isVisible(); });
    EXPECT_EQ(a.Ausfuehren(), "");
    EXPECT_TRUE(WartenMitEreignissen([] { return Form1->isActiveWindow(); }, 10000));
    EXPECT_EQ(VereinDb.Query("SELECT COUNT(*) FROM Schuss;").Int(0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Wege, ErgebnisfensterSchliesst,
    testing::Values(Schliessen{"Escape",
                               [](Ablauf& a) {
                                   a.Schritt("results window active", ErgebnisfensterBereit,
                                             [] { Xdotool({"key", "Escape"}); });
                               }},
                    Schliessen{"EscapeNachUngueltigemWert",
                               [](Ablauf& a) {
                                   a.Schritt("results window active", ErgebnisfensterBereit,
                                             [] { Xdotool({"key", "--delay", "40", "1", "1", "Escape"}); });
                                   a.Schritt("Fehler", [] { return BoxBereit("Fehler"); },
                                             [] { Xdotool({"key", "Return"}); });
                               }},
                    Schliessen{"KlickAufBeendenAusAndererAnwendung",
                               [](Ablauf& a) {
                                   auto fremd = std::make_shared<FremdeAnwendung>();
                                   a.Schritt("results window active", ErgebnisfensterBereit, [fremd] { fremd->Zuwenden(); });
                                   a.Schritt("program inactive", [] { return QApplication::activeWindow() == nullptr; }, [] {
                                       const QRect r = ErgRingeDlg->MainMenu1->actionGeometry(ErgRingeDlg->BeendenESC1);
                                       ZeigerAuf(ErgRingeDlg->MainMenu1, r.center());
                                       Xdotool({"click", "1"});
                                   });
                               }}),
    CaseName());

// The user has turned to another application and clicks "Mannschaftsleiter" in the main window
// without moving the pointer: the click does not activate the main window, the dialog it opens
// takes the keyboard. Closed, the dialog gives it to the main window, whose keys act at once.
TEST_F(OhneFenstermanager, EinDialogAusEinemKlickGibtDieTastaturDemHauptfensterZurueck)
{
    FillLineupLeaderData();  // "Mannschaftsleiter" is offered
    Hauptfenster();
    ASSERT_TRUE(Form1->MenuMannschaftsleiter->isVisible());
    FremdeAnwendung fremd;
    auto* dlg = Pelk32MannschaftsleiterDlg;
    Ablauf a;
    a.Schritt("another application", [] { return true; }, [&fremd] {
        fremd.Zuwenden();
        QMenuBar* leiste = Form1->menuBar();
        ZeigerAuf(leiste, leiste->actionGeometry(Form1->MenuMannschaftsleiter).center());
    });
    a.Schritt("main window inactive", [] { return QApplication::activeWindow() == nullptr; },
              [] { Xdotool({"click", "1"}); });
    a.Schritt("team-leader dialog open", [dlg] { return DialogBereit(dlg); }, [] { Xdotool({"key", "Escape"}); });
    a.Schritt("team-leader dialog closed", [dlg] { return !dlg->isVisible(); }, [] { Xdotool({"key", "F4"}); });
    a.Schritt("Info", [] { return BoxBereit("Info"); }, [] { Xdotool({"key", "Return"}); });
    a.Schritt("box closed", KeineBox);
    EXPECT_EQ(a.Ausfuehren(), "");
    EXPECT_TRUE(WartenMitEreignissen([] { return Form1->isActiveWindow(); }, 10000));
}

// The user works in another application when a window of the program hides (the program closes it
// itself): the keyboard stays there, also when the pointer has just passed over that window.
struct Verborgen {
    const char* name;
    // Steps from the active results window up to the window that hides, and that window.
    std::function<void(Ablauf&)> oeffnen;
    std::function<QWidget*()> fenster;
};

class FremdeAnwendungBehaeltDieTastatur : public OhneFenstermanager, public testing::WithParamInterface<Verborgen> {};

TEST_P(FremdeAnwendungBehaeltDieTastatur, WennEinFensterDesProgrammsVerschwindet)
{
    EineAufstellung();
    Hauptfenster();
    FremdeAnwendung fremd;
    const Verborgen& v = GetParam();
    Ablauf a;
    a.Schritt("F4 in the main window", [] { return true; }, [] { Xdotool({"key", "F4"}); });
    a.Schritt("results window active", ErgebnisfensterBereit);
    v.oeffnen(a);
    a.Schritt("another application", [] { return true; }, [&fremd] { fremd.Zuwenden(); });
    std::optional<Eintritt> eintritt;
    a.Schritt("program inactive", [] { return QApplication::activeWindow() == nullptr; }, [&] {
        eintritt.emplace(v.fenster()->windowHandle());
        ZeigerAuf(v.fenster());
    });
    a.Schritt("pointer over the window", [&eintritt] { return eintritt->gesehen; }, [&] {
        v.fenster()->close();
        EXPECT_TRUE(fremd.HatTastatur());
    });
    EXPECT_EQ(a.Ausfuehren(), "");
    EXPECT_FALSE(ErgRingeDlg->isActiveWindow());
    EXPECT_FALSE(Form1->isActiveWindow());
}

INSTANTIATE_TEST_SUITE_P(
    Fenster, FremdeAnwendungBehaeltDieTastatur,
    testing::Values(Verborgen{"Ergebnisfenster", [](Ablauf&) {}, [] { return static_cast<QWidget*>(ErgRingeDlg); }},
                    Verborgen{"BoxImErgebnisfenster",
                              [](Ablauf& a) {
                                  a.Schritt("F6 in the results window", [] { return true; }, [] { Xdotool({"key", "F6"}); });
                                  a.Schritt("box", [] { return BoxBereit(QString::fromUtf8("Ergebnisse l\xc3\xb6schen")); });
                              },
                              [] { return QApplication::activeModalWidget(); }}),
    CaseName());
