#include "Startup.h"
#include "Startpruefung.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "data/Database.h"
#include "data/Import.h"
#include "data/Pflege.h"
#include "lineup/PelkMannschaftenDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "lineup/PelkSchuetzenAnzeigenDlg.h"
#include "platform/Activation.h"
#include "platform/MailHandoff.h"
#include "platform/MessageBox.h"
#include "platform/Ordnersperre.h"
#include "platform/SafeFile.h"
#include "platform/Termination.h"
#include "reports/Mannschaftsaufstellungsdruck.h"
#include "reports/Pelk32AusgabeGrossDlg.h"
#include "reports/Pelk32MannschaftsleiterDlg.h"
#include "reports/Pelk32UploadDlg.h"
#include "reports/PelkAusgabeDlg.h"
#include "reports/RmeDatei.h"
#include "ui/Datenschutz.h"
#include "ui/DazDownloadBoxDlg.h"
#include "ui/Form1.h"
#include "ui/Pelk32EinstellungenDlg.h"
#include "ui/PelkDiszBezDlg.h"
#include "ui/PelkInfoDlg.h"
#include "ui/PelkWklDlg.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <exception>
#include <functional>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
// Every window with the reset of its global pointer, in creation order.
// QPointer: a window re-parented to another one may already have gone with it.
std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> g_windows;

template <class T>
void create(T*& global)
{
    global = new T(nullptr);
    g_windows.emplace_back(global, [&global] { global = nullptr; });
}

int g_signalPipe[2] = {-1, -1};

// Start-up ends at its next step once termination was requested, or after a check that failed has
// shown its box.
struct StartAbgebrochen {};

Ordnersperre g_ordnersperre;

void onSignal(int)
{
    // The interrupted code may be about to read errno.
    const int gesichert = errno;
    RequestTermination();
    const char c = 1;
    [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &c, 1);
    errno = gesichert;
}
}

void CreateWindows()
{
    create(Form1);
    SetMainWindowForActivation(Form1);
    create(PelkAusgabeDlg);
    create(ErgRingeDlg);
    create(ErgScheibeDlg);
    create(ErgNameDlg);
    create(Pelk32EinstellungenDlg);
    create(PelkInfoDlg);
    create(PelkMannschaftsaufstellungDlg);
    TPelkMannschaftsaufstellungDlg::SetDruckHandler(DruckeMannschaftsaufstellung);
    create(PelkMannschaftenDlg);
    create(DazDownloadBoxDlg);
    create(PelkWklDlg);
    create(PelkDiszBezDlg);
    create(PelkSchuetzenAnzeigenDlg);
    create(PelkRingEditDlg);
    create(Pelk32UploadDlg);
    create(Pelk32MannschaftsleiterDlg);
    create(Pelk32DatenschutzDlg);
    create(Pelk32AusgabeGrossDlg);
}

void DestroyWindows()
{
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it) {
        delete it->first.data();
        it->second();
    }
    g_windows.clear();
}

void InstallTerminationHandler()
{
    // A write past the file-size limit then fails with EFBIG, which is told as that limit.
    signal(SIGXFSZ, SIG_IGN);
    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    // Whoever started the program may hold them back until it can serve them. Without the pipe the
    // loop would never learn of them: they then end the program as the system does by default.
    sigset_t beide;
    sigemptyset(&beide);
    sigaddset(&beide, SIGTERM);
    sigaddset(&beide, SIGINT);
    sigprocmask(SIG_UNBLOCK, &beide, nullptr);
}

namespace {
// Quitting closes every window, in no order of ours. The results window goes first, as the user
// closes it: it stores a value still being typed and the display choices, then hides its
// companion windows (closed before it, they would count as switched off).
void FensterSchliessenUndBeenden()
{
    if (ErgRingeDlg && ErgRingeDlg->isVisible()) ErgRingeDlg->close();
    QCoreApplication::quit();
}

// The loop learns of a signal through the pipe; the flag alone serves until the loop runs.
void TerminationAnDieSchleifeBinden()
{
    static QPointer<QSocketNotifier> notifier;
    if (notifier || g_signalPipe[0] < 0) return;
    notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char buf[16];
        while (read(g_signalPipe[0], buf, sizeof buf) > 0) {}
        // A modal dialog runs a loop of its own: end it first, then close the main window. The
        // windows beside it are closed in order at shut-down.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
        if (Form1) Form1->close();
        else QCoreApplication::quit();
    });
}

// The download's temporary file, which a crash can leave behind: it holds the upload access text.
// An interrupted import is settled once the club database is ready.
void AbsturzresteEntfernen() { ::unlink(ArbeitsPfad("tempdat.rid").c_str()); }

// The temporary file beside each file the program replaces, which a crash between writing and
// renaming leaves, wherever the program knows it writes: the configuration, and the report, Teiler,
// team-leader and printed PDF files in every folder it knows of. A team-leader list or a PDF saved
// to another folder leaves its temporary file there; no record is kept of that folder.
void ZwischendateienEntfernen()
{
    RemoveStaleTemporaries(ArbeitsPfad(Intdat.Konfigdateiname).str());
    for (const std::string& ordner : Ausgabeordner())
        RemoveStaleTemporaries(ordner, {"*.rme", "*.csv", "*.txt", "*.pdf"});
}

// An interrupted import that was dropped is told; one that still waits is tried again on request,
// else the program ends rather than run with half of it.
void ImportAbschliessen()
{
    for (;;) {
        AnsiString hinweis;
        const bool erledigt = UnterbrochenenImportAbschliessen(hinweis);
        if (erledigt) {
            if (!hinweis.IsEmpty()) ShowMessageBox(hinweis, "Fehler", MB_OK | MB_ICONERROR);
            return;
        }
        if (ShowMessageBox(hinweis + "\n\nErneut versuchen? (Nein beendet das Programm.)", "Fehler",
                           MB_YESNO | MB_ICONWARNING) != IDYES)
            throw StartAbgebrochen{};
    }
}
}

int RunPelkora(QApplication& app, const StartupHooks& hooks)
{
    auto step = [&](int n) {
        if (hooks.afterStep) hooks.afterStep(n);
        if (TerminationRequested()) throw StartAbgebrochen{};
    };
    KonfigdatenBereit = false;
    TerminationAnDieSchleifeBinden();
    try {
        // A signal that came while the toolkit started: no file is touched.
        if (TerminationRequested()) throw StartAbgebrochen{};
        InitIntdat();
        // Not in a folder that takes no files, nor beside a second copy (it would write its old settings
        // over those of the first).
        if (!ArbeitsordnerPruefen() || !OrdnerSperren(g_ordnersperre)) {
            ClearTerminationRequest();
            return 0;
        }
        AbsturzresteEntfernen();
        AlteMailEntwuerfeEntfernen();
        step(1);
        if (!VereinDbOeffnen()) throw StartAbgebrochen{};
        step(2);
        const AnsiString konfigdatei = ArbeitsPfad(Intdat.Konfigdateiname);
        if (!LoadKonfiguration(konfigdatei)) {
            UnlesbareKonfigurationBeiseitelegen(konfigdatei);
            SetDefaultKonfiguration();
        }
        // Also with a kept configuration: a deleted or new Pelk32.db gets its tables and default rows.
        PrepareVereinDb();
        ImportAbschliessen();
        ZwischendateienEntfernen();
        step(3);
        if (Konfigdaten.Ringfarben[10] == 0) SetDefaultSchussfarben();
        step(4);
        WklDb.Open(Intdat.WklDbPfad, true);
        WklDbPruefen();
        step(5);
        CheckMschvorgabeTabelle();
        CheckTeilerTabelle();
        step(6);
        app.setApplicationName("Pelkora-Ligaprogramm");
        step(7);
        CreateWindows();
        step(8);
        app.setQuitOnLastWindowClosed(false);
        QObject::connect(Form1, &TForm1::Closed, &app, &FensterSchliessenUndBeenden, Qt::QueuedConnection);
        Form1->show();
        // A window manager activates a new window; without one nothing would, and the main
        // window's keys would be dead until a click.
        Form1->activateWindow();
        step(9);
        if (hooks.runLoop) hooks.runLoop();
        else app.exec();
    } catch (const StartAbgebrochen&) {
    } catch (const std::exception& e) {
        ShowExceptionBox(e.what());
    } catch (...) {
        ShowExceptionBox("Unbekannter Fehler");
    }
    auto shut = [&](const char* what) {
        if (hooks.onShutdown) hooks.onShutdown(what);
    };
    // A record that was never loaded or defaulted must not overwrite a good file.
    if (KonfigdatenBereit) KonfigurationSichern();
    shut("Konfiguration");
    WklDb.Close();
    shut("WklDb");
    VereinDb.Close();
    shut("VereinDb");
    DestroyWindows();
    g_ordnersperre.Freigeben();
    // The request has been served by this shut-down.
    ClearTerminationRequest();
    char buf[16];
    if (g_signalPipe[0] >= 0)
        while (read(g_signalPipe[0], buf, sizeof buf) > 0) {}
    return 0;
}
