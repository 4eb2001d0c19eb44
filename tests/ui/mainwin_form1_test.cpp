// Main window: states with and without leader data, import, removal, F4/F5, new line-up, windows it opens.
#include "mainwin_helpers.h"
#include "support/DownloadServer.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "support/DisagSimulator.h"
#include "data/Import.h"
#include "data/Ligadaten.h"
#include "lineup/PelkMannschaftenDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "reports/Pelk32MannschaftsleiterDlg.h"
#include "reports/PelkAusgabeDlg.h"
#include "ui/DazDownloadBoxDlg.h"
#include "ui/Form1.h"
#include "ui/Pelk32EinstellungenDlg.h"
#include "ui/PelkDiszBezDlg.h"
#include "ui/PelkInfoDlg.h"
#include "ui/PelkWklDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Fixed "today" handed to services::setToday in SetUp, so date-dependent behaviour is the same on
// every run. The new line-up cases compute Importtag as its day number minus a number of days,
// e.g. 5 days before 15.10.2026.
const QDate kHeute(2026, 10, 15);

// Base fixture for every test here: test databases, scripted message boxes, recorded help calls
// and a recorded file dialog. Relative paths such as "gau.daz" land in the per-test temporary
// working directory that the test entry creates.
class MainWinForm1 : public testing::Test {
protected:
    TestDatabases dbs;
    ScriptedMessageBoxes boxes;
    RecordedHelp help;
    // Every file dialog the main window opens, in order. The handler answers each one with
    // dateiAntwort, which is empty unless a test sets a path; with it empty the import goes no
    // further.
    std::vector<FileDialogRequest> dateiDialoge;
    QString dateiAntwort;

    void SetUp() override
    {
        // The handler captures this, so TearDown must reset it to an empty handler before the
        // fixture is destroyed.
        SetFileDialogHandler([this](const FileDialogRequest& r) {
            dateiDialoge.push_back(r);
            return dateiAntwort;
        });
        services::setToday([] { return kHeute; });
    }

    // Puts back the file dialog and date hooks, then deletes the main window and every dialog it
    // may open.
    void TearDown() override
    {
        SetFileDialogHandler({});
        services::setToday({});
        delete Form1;
        Form1 = nullptr;
        // Takes the global pointer by reference so that each dialog global is null again. The next
        // test relies on that: the main window disables the actions of windows that do not exist.
        auto weg = [](auto*& p) {
            delete p;
            p = nullptr;
        };
        weg(PelkAusgabeDlg);
        weg(ErgRingeDlg);
        weg(Pelk32EinstellungenDlg);
        weg(PelkInfoDlg);
        weg(PelkMannschaftsaufstellungDlg);
        weg(PelkMannschaftenDlg);
        weg(DazDownloadBoxDlg);
        weg(PelkWklDlg);
        weg(PelkDiszBezDlg);
        weg(Pelk32MannschaftsleiterDlg);
    }

    // Every window the main window opens, as at start-up.
    void CreateWindowsOfForm1()
    {
        PelkAusgabeDlg = new TPelkAusgabeDlg;
        ErgRingeDlg = new TErgRingeDlg;
        Pelk32EinstellungenDlg = new TPelk32EinstellungenDlg;
        PelkInfoDlg = new TPelkInfoDlg;
        PelkMannschaftsaufstellungDlg = new TPelkMannschaftsaufstellungDlg;
        PelkMannschaftenDlg = new TPelkMannschaftenDlg;
        DazDownloadBoxDlg = new TDazDownloadBoxDlg;
        PelkWklDlg = new TPelkWklDlg;
        PelkDiszBezDlg = new TPelkDiszBezDlg;
        Pelk32MannschaftsleiterDlg = new TPelk32MannschaftsleiterDlg;
    }

    // Creation alone is not enough: caption, memo and action states are set on show, as
    // CaptionAndMemoOnceShown shows.
    void ShowForm1()
    {
        Form1 = new TForm1;
        Form1->show();
    }

    // A test starts without this file, so its existence means something wrote the configuration
    // during the test.
    bool KonfigGeschrieben() const { return fs::exists(ArbeitsPfad(Intdat.Konfigdateiname).str()); }
};

// ---- window states ------------------------------------------------------------------------

struct Zustand {
    const char* name;
    bool wklZeilen;
    int vorhanden;
    const char* datenstand;
    bool entfernenAn, leiterSichtbar, statusSichtbar;
    friend void PrintTo(const Zustand& z, std::ostream* os) { *os << z.name; }
};

class MainWinForm1States : public MainWinForm1, public testing::WithParamInterface<Zustand> {};

// Rows, flag and date are set before the window is created because the window reads them when
// shown.
TEST_P(MainWinForm1States, FollowLeaderDataAndDate)
{
    const Zustand z = GetParam();
    if (z.wklZeilen) AddLeaderDiscipline(0, "Luftgewehr");
    Konfigdaten.WklDatenVorhanden = z.vorhanden;
    Konfigdaten.Datenstand = z.datenstand;
    ShowForm1();
    EXPECT_EQ(Form1->MenuWklEntfernen->isEnabled(), z.entfernenAn);
    EXPECT_EQ(Form1->MenuMannschaftsleiter->isVisible(), z.leiterSichtbar);
    EXPECT_EQ(Form1->StatusBar2->isVisible(), z.statusSichtbar);
    // The status text is only compared when the bar is meant to be visible; a hidden bar's text is
    // left open.
    if (z.statusSichtbar) {
        EXPECT_EQ(Form1->StatusText->text(), QString(" Datenstand vom ") + z.datenstand);
    }
}

// The table fixes two rules. First, the removal entry and the team leader menu follow the leader
// rows alone. "LeaderRowsNotMarkedImported" (rows, flag 0) enables both, and
// "MarkedImportedWithoutLeaderRows" (no rows, flag 1) enables neither. Second, the status bar
// needs flag 1 and a non-empty date: true for "ImportedWithDate", false for "ImportedWithoutDate"
// and for "LeaderRowsNotMarkedImported".
INSTANTIATE_TEST_SUITE_P(Table, MainWinForm1States,
                         testing::Values(Zustand{"NoLeaderData", false, 0, "", false, false, false},
                                         Zustand{"ImportedWithDate", true, 1, "01.10.2026", true, true, true},
                                         Zustand{"ImportedWithoutDate", true, 1, "", true, true, false},
                                         Zustand{"LeaderRowsNotMarkedImported", true, 0, "01.10.2026", true, true, false},
                                         Zustand{"MarkedImportedWithoutLeaderRows", false, 1, "01.10.2026", false, false, true}),
                         CaseName());

// The caption stays bare "Rundenwettkampf" until show, then gains Gau, club and season. The memo
// puts the same three values on separate lines.
TEST_F(MainWinForm1, CaptionAndMemoOnceShown)
{
    Konfigdaten.Gauname = Ansi("Gau Süd");
    Konfigdaten.Vereinsname = Ansi("SV Grünwald");
    Konfigdaten.Saisonname = "2026/2027";
    Form1 = new TForm1;
    EXPECT_EQ(Form1->windowTitle(), "Rundenwettkampf");
    Form1->show();
    EXPECT_EQ(Form1->windowTitle(), QString::fromUtf8("Rundenwettkampf Gau Süd, SV Grünwald, Saison 2026/2027"));
    EXPECT_EQ(Form1->Memo1->text(), QString::fromUtf8("Rundenwettkampf Gau Süd\nSV Grünwald\n2026/2027"));
}

// Pins the whole command layout. The menu bar uses text without icons. The Datei and Stammdaten
// menus have fixed entries. The tool bar has eight icon buttons in a fixed order, each with its
// tooltip and a 39x38 size. Four actions carry F-key shortcuts.
TEST_F(MainWinForm1, MenuToolBarAndKeys)
{
    ShowForm1();
    QStringList oben;
    for (QAction* a : Form1->menuBar()->actions()) {
        oben << a->text();
        EXPECT_TRUE(a->icon().isNull()) << a->text().toStdString();  // the bar shows captions
    }
    EXPECT_EQ(oben, QStringList({"Datei", "Mannschaftsaufstellung", "Ergebniseingabe F4", "Ausgabe F5", "Mannschaftsleiter",
                                 "Einstellungen", "Stammdaten", "Info", "Hilfe F1"}));
    QStringList datei;
    // Separators are recorded as "-" so the separator's position is checked too.
    for (QAction* a : Form1->MenuDatei->actions()) datei << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(datei, QStringList({"Daten des Wettkampfleiters importieren", "Download der Daten des Wettkampfleiters",
                                  "Daten des Wettkampfleiters entfernen", "-", "Programm beenden"}));
    QStringList stamm;
    for (QAction* a : Form1->MenuStammdaten->actions()) stamm << a->text();
    EXPECT_EQ(stamm, QStringList({"Wettkampfleiter", "Gauname / Saisonbezeichnung / Disznamen"}));

    const QList<QAction*> knoepfe = Form1->ToolBar1->actions();
    const std::vector<std::pair<QAction*, const char*>> erwartet = {
        {Form1->ActionBeenden, "Programm beenden"},
        {Form1->ActionMannschaftNeu, "Neue Mannschaftsaufstellung (F3)"},
        {Form1->ActionMannschaftEdit, "vorhandene Mannschaftsaufstellung bearbeiten"},
        {Form1->ActionErgebnisse, "Ergebniseingabe"},
        {Form1->ActionAusgabe, "Ausgabe"},
        {Form1->ActionEinstellungen, "Einstellungen"},
        {Form1->ActionInfo, "Info"},
        {Form1->ActionHilfe, "Hilfedatei aufrufen"}};
    // Asserted, not expected: the loop below indexes the tool bar's actions up to the expected
    // count.
    ASSERT_EQ(knoepfe.size(), qsizetype(erwartet.size()));
    for (std::size_t i = 0; i < erwartet.size(); ++i) {
        EXPECT_EQ(knoepfe[qsizetype(i)], erwartet[i].first) << i;
        EXPECT_EQ(knoepfe[qsizetype(i)]->toolTip(), erwartet[i].second) << i;
        EXPECT_FALSE(knoepfe[qsizetype(i)]->icon().isNull()) << i;
        EXPECT_EQ(Form1->ToolBar1->widgetForAction(knoepfe[qsizetype(i)])->size(), QSize(39, 38)) << i;
    }
    EXPECT_EQ(Form1->ActionMannschaftNeu->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Form1->ActionErgebnisse->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(Form1->ActionAusgabe->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Form1->ActionHilfe->shortcut(), QKeySequence(Qt::Key_F1));
}

// Without the dialog windows, every action that would open one is disabled. Import, end and help
// need no such window and stay enabled.
TEST_F(MainWinForm1, ActionsOfMissingWindowsStayDisabled)
{
    AddLeaderDiscipline(0, "Luftgewehr");  // "Mannschaftsleiter" shown, so that only its window decides
    ShowForm1();
    EXPECT_TRUE(Form1->MenuMannschaftsleiter->isVisible());
    for (QAction* a : {Form1->ActionMannschaftNeu, Form1->ActionMannschaftEdit, Form1->ActionErgebnisse, Form1->ActionAusgabe,
                       Form1->ActionEinstellungen, Form1->ActionInfo, Form1->MenuWklDownload, Form1->MenuMannschaftsleiter,
                       Form1->MenuWettkampfleiter, Form1->MenuBezeichnungen})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // The menu bar has its own results entry, a separate action from the tool bar's
    // ActionErgebnisse, found by object name.
    auto* menuErgebnisse = Form1->findChild<QAction*>("ActionErgebnisseMenu");
    ASSERT_NE(menuErgebnisse, nullptr);
    EXPECT_FALSE(menuErgebnisse->isEnabled());
    EXPECT_TRUE(Form1->MenuWklImport->isEnabled());
    EXPECT_TRUE(Form1->ActionBeenden->isEnabled());
    EXPECT_TRUE(Form1->ActionHilfe->isEnabled());

    // Windows created after the main window count once it is shown.
    Form1->hide();
    // The same action objects are checked after showing again, so states are recomputed on show
    // rather than fixed at construction.
    CreateWindowsOfForm1();
    Form1->show();
    for (QAction* a : {Form1->ActionMannschaftNeu, Form1->ActionMannschaftEdit, Form1->ActionErgebnisse, Form1->ActionAusgabe,
                       Form1->ActionEinstellungen, Form1->ActionInfo, Form1->MenuWklDownload, Form1->MenuMannschaftsleiter,
                       Form1->MenuWettkampfleiter, Form1->MenuBezeichnungen})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(menuErgebnisse->isEnabled());
}

// The help entry records exactly one help call with the main window and the contents page. Ending
// emits Closed and hides the window.
TEST_F(MainWinForm1, HelpAndEnd)
{
    ShowForm1();
    bool beendet = false;
    QObject::connect(Form1, &TForm1::Closed, [&] { beendet = true; });
    Form1->findChild<QAction*>("ActionHilfeMenu")->trigger();  // menu bar "Hilfe F1"
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].first, Form1);
    EXPECT_EQ(help.calls[0].second, "PelkInhalt.html");
    Form1->ActionBeenden->trigger();
    EXPECT_TRUE(beendet);
    EXPECT_FALSE(Form1->isVisible());
}

// ---- import ---------------------------------------------------------------------------------

TEST_F(MainWinForm1, ImportCancelledInFileDialogDoesNothing)
{
    // A leader row exists, yet no overwrite question follows, because the dialog returned no path.
    // The request itself is pinned: an open dialog, the daz filter, "rwd" as default extension and
    // no preset file name.
    AddLeaderDiscipline(0, "Luftgewehr");
    ShowForm1();
    Form1->MenuWklImport->trigger();
    ASSERT_EQ(dateiDialoge.size(), 1u);
    EXPECT_EQ(dateiDialoge[0].kind, FileDialogRequest::Open);
    EXPECT_EQ(dateiDialoge[0].filter, "Rundenwettkampf-Gaudaten (*.daz)|*.daz");
    EXPECT_EQ(dateiDialoge[0].defaultExt, "rwd");
    EXPECT_TRUE(dateiDialoge[0].fileName.isEmpty());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(Form1->MenuMannschaftsleiter->isVisible());
}

// Because leader rows exist, the import first asks before overwriting. The question's text
// contains the chosen path between two fixed parts.
TEST_F(MainWinForm1, ImportOverwriteQuestionCancelledChangesNothing)
{
    AddLeaderDiscipline(0, "Luftgewehr");
    WriteFileBytes("gau.daz", "keine Teilnehmerdatei");
    dateiAntwort = QDir::current().filePath("gau.daz");
    ShowForm1();
    const QString titel = Form1->windowTitle();
    // Queued before the trigger so the overwrite question gets Cancel. Title, menu and the
    // existing discipline row must then be untouched.
    boxes.Answer(IDCANCEL);
    Form1->MenuWklImport->trigger();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const auto& frage = boxes.Shown()[0];
    EXPECT_EQ(frage.text.str(), Ansi("Achtung!\nmit dem Öffnen der Datei\n") + dateiAntwort.toStdString() +
                                    Ansi("\nwerden die bisherigen Daten des Wettkampfleiters überschrieben !"));
    EXPECT_EQ(frage.caption.str(), Ansi("Teilnehmerdatei öffnen"));
    EXPECT_EQ(frage.flags, unsigned(MB_OKCANCEL | MB_ICONINFORMATION));
    EXPECT_TRUE(Form1->MenuMannschaftsleiter->isVisible());
    EXPECT_EQ(Form1->windowTitle(), titel);
    EXPECT_EQ(WklDb.Query("SELECT Bezeichnung FROM Disznamen").Cell(0, 0), "Luftgewehr");
}

// The two boxes are the overwrite question, answered by default so that reading goes ahead, and
// then the read error.
TEST_F(MainWinForm1, FailedImportReportsAndHidesTeamLeadersWithOldDataKept)
{
    AddLeaderDiscipline(0, "Luftgewehr");
    Konfigdaten.WklDatenVorhanden = 1;
    Konfigdaten.Datenstand = "01.10.2026";
    WriteFileBytes("gau.daz", "keine Teilnehmerdatei");
    dateiAntwort = QDir::current().filePath("gau.daz");
    ShowForm1();
    Form1->MenuWklImport->trigger();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    const auto& fehler = boxes.Shown()[1];
    EXPECT_EQ(fehler.text, "Fehler beim Einlesen der Datei");
    EXPECT_EQ(fehler.caption, "Fehler");
    EXPECT_EQ(fehler.flags, unsigned(MB_OK | MB_ICONERROR));
    // After the failed read the team leader menu is hidden even though the old discipline row is
    // still there.
    EXPECT_FALSE(Form1->MenuMannschaftsleiter->isVisible());
    // The title falls back to the fixture's own configuration, without the club name that the memo
    // still shows.
    EXPECT_EQ(Form1->windowTitle(), "Rundenwettkampf Testbezirk, Saison 2008/2009");
    EXPECT_EQ(Form1->Memo1->text(), QString::fromUtf8("Rundenwettkampf Testbezirk\nMein Schützenverein\n2008/2009"));
    EXPECT_TRUE(Form1->StatusBar2->isVisible());
    EXPECT_EQ(WklDb.Query("SELECT Bezeichnung FROM Disznamen").Cell(0, 0), "Luftgewehr");
    // A failed read writes no configuration and leaves no override cursor behind.
    EXPECT_FALSE(KonfigGeschrieben());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// With no leader rows there is nothing to overwrite, so an empty file produces only the read
// error.
TEST_F(MainWinForm1, ImportWithoutLeaderDataAsksNothingFirst)
{
    WriteFileBytes("leer.daz", "");
    dateiAntwort = QDir::current().filePath("leer.daz");
    ShowForm1();
    Form1->MenuWklImport->trigger();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>({"Fehler beim Einlesen der Datei"}));
}

// A participant file as the leader's program writes it: header, settings block, database image.
std::string Teilnehmerdatei()
{
    {
        Database bild;
        bild.Open("bild.db");
        // Creates every leader table from Intdat's CREATE texts, plus one discipline row and one
        // leader row.
        for (const auto& [name, sql] : Intdat.CreateTableWkl) bild.Exec(sql);
        bild.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (0, 'Luftgewehr', '2026/2027', 1)");
        bild.Exec("INSERT INTO Wettkampfleiter (Nr, Name, Mail) VALUES (1, 'Hans Huber', 'huber@example.org')");
    }
    // Layout: a 60-byte header, then the 2308-byte settings block, then the database image from
    // offset 60 + 2308 = 2368. The header begins with the file identifier and is zero-filled after
    // it.
    std::string kopf(60, '\0'), block(2308, '\0');
    kopf.replace(0, Intdat.WklDateikennung.Length(), Intdat.WklDateikennung.str());
    const std::string gau = Ansi("Gau Süd"), stand = "12.10.2026";
    // The Gau name goes 60 bytes into the block (file offset 120) and the date 950 bytes in
    // (offset 1010). The tests see them again in the title and the status text.
    block.replace(60, gau.size(), gau);
    block.replace(950, stand.size(), stand);
    return kopf + block + ReadFileBytes("bild.db");
}

TEST_F(MainWinForm1, SuccessfulImportShowsLeaderData)
{
    WriteFileBytes("gau.daz", Teilnehmerdatei());
    // Leader data are there already, so the import asks before it replaces them.
    WriteFileBytes("probe.daz", ReadFileBytes("gau.daz"));
    // Imports a copy directly so that leader data exist before the menu import; that is what
    // triggers the overwrite question. A result other than 1 means the built file itself was
    // refused.
    ASSERT_EQ(ImportWklDaten(AnsiString("probe.daz")), 1) << "set-up broken: the participant file was refused";
    dateiAntwort = QDir::current().filePath("gau.daz");
    ShowForm1();
    const QString memo = Form1->Memo1->text();
    Form1->MenuWklImport->trigger();
    ASSERT_EQ(boxes.Shown().size(), 2u);  // overwrite question, then the result
    EXPECT_EQ(boxes.Shown()[1].text, "Datei erfolgreich eingelesen!\nBeim Anlegen einer neuen Mannschaft kann\nnun auf die "
                                     "Daten zugegriffen werden.");
    EXPECT_EQ(boxes.Shown()[1].caption, "Info");
    EXPECT_EQ(boxes.Shown()[1].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(Form1->MenuWklEntfernen->isEnabled());
    EXPECT_TRUE(Form1->MenuMannschaftsleiter->isVisible());
    // The title takes the imported Gau name and season, while the memo keeps its earlier text.
    EXPECT_EQ(Form1->windowTitle(), QString::fromUtf8("Rundenwettkampf Gau Süd, Saison 2026/2027"));
    EXPECT_EQ(Form1->Memo1->text(), memo);
    EXPECT_EQ(Form1->StatusText->text(), " Datenstand vom 12.10.2026");
    EXPECT_TRUE(Form1->StatusBar2->isVisible());
    EXPECT_TRUE(KonfigGeschrieben());
}

TEST_F(MainWinForm1, ImportWhoseLastStepFailsSaysTheDataWereTakenOver)
{
    WriteFileBytes("gau.daz", Teilnehmerdatei());
    dateiAntwort = QDir::current().filePath("gau.daz");
    // A folder in the configuration file's place: its rename after the commit point fails.
    const std::string konfig = ArbeitsPfad(Intdat.Konfigdateiname).str();
    // A non-empty folder stands where the configuration file goes, so replacing it fails after the
    // leader data are already stored.
    fs::create_directories(konfig + "/inhalt");
    ShowForm1();
    Form1->MenuWklImport->trigger();
    // Only one box, because no leader data existed before and so there was no overwrite question.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const auto& m = boxes.Shown()[0];
    EXPECT_EQ(m.text.str(), Ansi("Die Daten des Wettkampfleiters wurden übernommen. Abgeschlossen wird das Einlesen beim "
                                 "nächsten Start des Programms, denn die Datei\n") +
                                konfig + Ansi("\nließ sich nicht ersetzen (an ihrer Stelle steht ein Ordner).\nBitte das "
                                              "beheben und das Programm neu starten."));
    EXPECT_EQ(m.caption, "Meldung");
    EXPECT_EQ(m.flags, unsigned(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(Form1->MenuWklEntfernen->isEnabled());
    EXPECT_TRUE(Form1->MenuMannschaftsleiter->isVisible());
    EXPECT_EQ(Form1->windowTitle(), QString::fromUtf8("Rundenwettkampf Gau Süd, Saison 2026/2027"));
    EXPECT_EQ(Form1->StatusText->text(), " Datenstand vom 12.10.2026");
    // The settings went into the configuration that the next start puts in place.
    const std::string b = ReadFileBytes(konfig + ".neu");
    EXPECT_EQ(ParseKonfig(reinterpret_cast<const unsigned char*>(b.data()), b.size()).Gauname, Ansi("Gau Süd"));
}

// The main window's reaction to each result of the download dialog, against a local server.
TEST_F(MainWinForm1, DownloadResultsAreReportedAsTheirKind)
{
    // Removes proxy variables so requests go straight to the local server and are not routed
    // elsewhere.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) qunsetenv(v);
    WriteFileBytes("gau.daz", Teilnehmerdatei());
    WriteFileBytes("fremd.daz", std::string(4000, 'x'));
    // Serves the current test directory, which holds "gau.daz" and "fremd.daz". A port of 0 means
    // the server did not start.
    DownloadServer server(QDir::currentPath());
    ASSERT_GT(server.Port(), 0) << server.Fehler().toStdString();
    CreateWindowsOfForm1();
    ShowForm1();
    // Runs one download. The boxes are cleared first so that each step counts only its own. The
    // URL picks the server's behaviour and the file. The 15-second timer presses Cancel only if
    // the dialog hangs. trigger returns once the dialog has finished, so a still-active timer
    // proves it closed itself.
    auto laden = [&](const char* verhalten, const char* datei) {
        boxes.Clear();
        Konfigdaten.URLGaudaten = server.Url(verhalten, datei);
        QTimer grenze;  // bound only: the dialog closes itself
        grenze.setSingleShot(true);
        QObject::connect(&grenze, &QTimer::timeout, [] { DazDownloadBoxDlg->ButtonAbbrechenClick(); });
        grenze.start(15000);
        Form1->MenuWklDownload->trigger();
        EXPECT_TRUE(grenze.isActive()) << verhalten;
    };

    // A failed fetch shows only the download dialog's own message: no import, no configuration
    // written.
    laden("fehlt", "gau.daz");  // failed: the dialog's own message, nothing from the main window
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Download fehlgeschlagen !\n\nBesteht Verbindung zum Internet ?\n"
                                                      "Stimmt die URL-Adresse ?"});
    EXPECT_FALSE(Form1->MenuWklEntfernen->isEnabled());
    EXPECT_FALSE(KonfigGeschrieben());

    // 4000 'x' bytes download fine but are no participant file, so the result is an error box and
    // nothing changes.
    laden("gut", "fremd.daz");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Fehlerhafte Datei!");
    EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
    EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(Form1->MenuWklEntfernen->isEnabled());
    EXPECT_FALSE(KonfigGeschrieben());

    // A good file is taken over: removal enabled, title and date from the file, configuration
    // written.
    laden("gut", "gau.daz");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "Download erfolgreich beendet !\n\rBeim Anlegen einer neuen Mannschaft kann nun auf die\naktuellen Daten "
              "des Wettkampfleiters zugegriffen werden.\n\nDie Verbindung zum Internet kann jetzt getrennt werden.       ");
    EXPECT_EQ(boxes.Shown()[0].caption, "Meldung");
    EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(Form1->MenuWklEntfernen->isEnabled());
    EXPECT_TRUE(Form1->MenuMannschaftsleiter->isVisible());
    EXPECT_EQ(Form1->windowTitle(), QString::fromUtf8("Rundenwettkampf Gau Süd, Saison 2026/2027"));
    EXPECT_EQ(Form1->StatusText->text(), " Datenstand vom 12.10.2026");
    EXPECT_TRUE(Form1->StatusBar2->isVisible());
    EXPECT_TRUE(KonfigGeschrieben());

    // A folder in the configuration file's place: the fetched data are taken over and the rest is
    // left to the next start; a further download is refused until then, each with its reason.
    const std::string konfig = ArbeitsPfad(Intdat.Konfigdateiname).str();
    // Replaces the file written by the previous step with a non-empty folder, so the next
    // take-over cannot finish.
    fs::remove(konfig);
    fs::create_directories(konfig + "/inhalt");
    laden("gut", "gau.daz");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // rfind with position 0 is a starts-with test; the rest of the text contains the path.
    EXPECT_EQ(boxes.Shown()[0].text.str().rfind(Ansi("Die Daten des Wettkampfleiters wurden übernommen."), 0), 0u)
        << boxes.Shown()[0].text.str();
    EXPECT_EQ(boxes.Shown()[0].caption, "Meldung");
    EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OK | MB_ICONWARNING));
    // While the earlier take-over is still unfinished, a further download is refused with an error
    // caption.
    laden("gut", "gau.daz");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.str().rfind("Die Datei wurde nicht eingelesen: das vorige Einlesen", 0), 0u)
        << boxes.Shown()[0].text.str();
    EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
}

// ---- removal of the leader data ---------------------------------------------------------------

TEST_F(MainWinForm1, RemovalCancelledKeepsLeaderData)
{
    AddLeaderDiscipline(0, "Luftgewehr");
    ShowForm1();
    // Cancel on the confirmation keeps both the removal entry and the single discipline row.
    boxes.Answer(IDCANCEL);
    Form1->MenuWklEntfernen->trigger();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Sollen die Daten des Wettkampfleiters wirklich entfernt werden?");
    EXPECT_EQ(boxes.Shown()[0].caption, "Meldung");
    EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OKCANCEL));
    EXPECT_TRUE(Form1->MenuWklEntfernen->isEnabled());
    EXPECT_EQ(WklDb.Query("SELECT COUNT(*) FROM Disznamen").Int(0, 0), 1);
}

// Confirmed removal clears the flag, disables removal and hides the team leader menu and status
// bar. The database stays open without any table, and its file is truncated to 0 bytes.
TEST_F(MainWinForm1, RemovalLeavesAnEmptyOpenLeaderDatabase)
{
    AddLeaderDiscipline(0, "Luftgewehr");
    Konfigdaten.WklDatenVorhanden = 1;
    Konfigdaten.Datenstand = "01.10.2026";
    CreateWindowsOfForm1();
    ShowForm1();
    Form1->MenuWklEntfernen->trigger();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "Daten des Wettkampfleiters\nerfolgreich entfernt!");
    EXPECT_EQ(boxes.Shown()[1].caption, "Meldung");
    EXPECT_EQ(boxes.Shown()[1].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(Form1->MenuWklEntfernen->isEnabled());
    EXPECT_FALSE(Form1->MenuMannschaftsleiter->isVisible());
    EXPECT_FALSE(Form1->StatusBar2->isVisible());
    EXPECT_EQ(Konfigdaten.WklDatenVorhanden, 0);
    ASSERT_TRUE(WklDb.IsOpen());
    SqlTable t;
    ASSERT_TRUE(WklDb.TryQuery("SELECT name FROM sqlite_master", {}, t));
    EXPECT_TRUE(t.Empty());
    EXPECT_EQ(fs::file_size(Intdat.WklDbPfad.str()), 0u);

    // Without leader data the program goes on: results entry still answers.
    boxes.Clear();
    Form1->ActionErgebnisse->trigger();
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(MainWinForm1, FailedRemovalIsReportedNotAsSuccess)
{
    AddLeaderDiscipline(0, "Luftgewehr");
    Konfigdaten.WklDatenVorhanden = 1;
    ShowForm1();
    // The leader database file cannot be deleted: a non-empty folder has taken its name.
    const fs::path pfad = Intdat.WklDbPfad.str();
    // The database file is moved aside so that a non-empty folder can take its name, which cannot
    // be deleted.
    fs::rename(pfad, "alt.db");
    fs::create_directory(pfad);
    WriteFileBytes((pfad / "x").string(), "x");
    Form1->MenuWklEntfernen->trigger();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].caption, "Fehler");
    EXPECT_EQ(boxes.Shown()[1].flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_NE(boxes.Shown()[1].text.str().find("nicht gel\xf6scht"), std::string::npos);
    // No box of the run, the confirmation included, may say "erfolgreich".
    for (const auto& t : boxes.Texts()) EXPECT_EQ(t.find("erfolgreich"), std::string::npos);
}

// ---- results entry and output -------------------------------------------------------------------

TEST_F(MainWinForm1, ResultsEntryAndOutputWithoutLineUp)
{
    CreateWindowsOfForm1();
    ShowForm1();
    const std::string meldung =
        "Keine Mannschaften vorhanden!       \nZuerst unter\n'Mannschaften -> Neuer Eintrag'\nneue Mannschaft aufstellen!\n";
    Form1->ActionAusgabe->trigger();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, meldung);
    EXPECT_EQ(boxes.Shown()[0].caption, "Info");
    EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(KonfigGeschrieben());

    Form1->ActionErgebnisse->trigger();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, meldung);
    EXPECT_FALSE(ErgRingeDlg->isVisible());
    EXPECT_TRUE(KonfigGeschrieben());
}

// With one test team, results entry shows its window non-modally and writes the configuration. The
// window is hidden again before TearDown deletes it.
TEST_F(MainWinForm1, ResultsEntryWithLineUpShowsItsWindow)
{
    // The window opens the DISAG machine's port: a simulated one, never a real device.
    DisagSimulator maschine;
    Konfigdaten.ComNr = maschine.PortName().str();
    InsertTestMannschaft(0, 0, "SV A I", "SV B I");
    CreateWindowsOfForm1();
    ShowForm1();
    Form1->ActionErgebnisse->trigger();
    EXPECT_TRUE(ErgRingeDlg->isVisible());
    EXPECT_FALSE(ErgRingeDlg->isModal());
    EXPECT_TRUE(KonfigGeschrieben());
    ErgRingeDlg->hide();
}

// ---- new line-up --------------------------------------------------------------------------------

struct Alter {
    const char* name;
    int vorhanden;
    const char* datenstand;
    int tageAlt;
    bool frage;
    friend void PrintTo(const Alter& a, std::ostream* os) { *os << a.name; }
};

class MainWinForm1NewLineUp : public MainWinForm1, public testing::WithParamInterface<Alter> {};

TEST_P(MainWinForm1NewLineUp, AsksAboutOldLeaderDataFirst)
{
    const Alter a = GetParam();
    Konfigdaten.WklDatenVorhanden = a.vorhanden;
    Konfigdaten.Datenstand = a.datenstand;
    Konfigdaten.Importtag = GetTagesnummer(kHeute) - a.tageAlt;
    CreateWindowsOfForm1();
    ShowForm1();
    // Set to 7 so that a reset to 0 shows the line-up dialog was started for a new team.
    Intdat.AktMannschaftIndex = 7;
    {
        // Closes whichever modal dialog opens and reports it. In the asking case the question's
        // default answer lets the line-up dialog open.
        ModalCloser closer;
        Form1->ActionMannschaftNeu->trigger();
        EXPECT_EQ(closer.Geschlossen(), PelkMannschaftsaufstellungDlg);
    }
    EXPECT_EQ(Intdat.AktMannschaftIndex, 0);
    const std::string frageAnfang = Ansi("Daten des Wettkampfleiters sind älter als 5 Tage! \n");
    // Counts as asked only if the first box starts with the age question; any other box does not
    // count.
    const bool gefragt = !boxes.Shown().empty() && boxes.Shown()[0].text.str().rfind(frageAnfang, 0) == 0;
    ASSERT_EQ(gefragt, a.frage);
    if (a.frage) {
        EXPECT_EQ(boxes.Shown()[0].caption, "Meldung");
        EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OKCANCEL | MB_ICONINFORMATION));
        EXPECT_EQ(boxes.Shown()[0].text.str(),
                  Ansi("Daten des Wettkampfleiters sind älter als 5 Tage! \nVor dem Anlegen einer neuen Mannschaft\nsollten "
                       "diese aktualisiert werden:\n(Datei->Daten des Wettkampfleiters importieren)\n oder \n(Datei->Download "
                       "der Daten des Wettkampfleiters)\n\nNeue Mannschaftsaufstellung ohne Aktualisierung aufrufen mit 'OK'"));
    }

    // Cancelled: no line-up dialog, the selection stays.
    if (a.frage) {
        // Reset to 7 because the first run set it to 0; Cancel must leave it at 7 and open no
        // dialog.
        Intdat.AktMannschaftIndex = 7;
        boxes.Answer(IDCANCEL);
        ModalCloser closer;
        Form1->ActionMannschaftNeu->trigger();
        EXPECT_EQ(closer.Geschlossen(), nullptr);
        EXPECT_EQ(Intdat.AktMannschaftIndex, 7);
    }
}

// The threshold from the table: 5 days since the import asks and 4 does not. No question comes
// without the import flag or with an empty date, even at 9 days.
INSTANTIATE_TEST_SUITE_P(Table, MainWinForm1NewLineUp,
                         testing::Values(Alter{"FiveDaysOldAsks", 1, "01.10.2026", 5, true},
                                         Alter{"FourDaysOldGoesOn", 1, "01.10.2026", 4, false},
                                         Alter{"NotImportedGoesOn", 0, "01.10.2026", 9, false},
                                         Alter{"WithoutDateGoesOn", 1, "", 9, false}),
                         CaseName());

// ---- windows opened from the menu ---------------------------------------------------------------

TEST_F(MainWinForm1, SettingsWriteConfigurationOnlyWhenConfirmed)
{
    CreateWindowsOfForm1();
    ShowForm1();
    {
        // A plain closer cancels the settings dialog; no configuration is written then.
        ModalCloser abbrechen;
        Form1->ActionEinstellungen->trigger();
        EXPECT_EQ(abbrechen.Geschlossen(), Pelk32EinstellungenDlg);
    }
    EXPECT_FALSE(KonfigGeschrieben());
    {
        // The closer built with true confirms, and only after it does the configuration file
        // exist.
        ModalCloser ok({}, true);
        Form1->ActionEinstellungen->trigger();
    }
    EXPECT_TRUE(KonfigGeschrieben());
}

TEST_F(MainWinForm1, StoredLineUpsWriteConfiguration)
{
    CreateWindowsOfForm1();
    ShowForm1();
    // Closing the stored line-ups dialog with the plain closer still writes the configuration.
    ModalCloser closer;
    Form1->ActionMannschaftEdit->trigger();
    EXPECT_EQ(closer.Geschlossen(), PelkMannschaftenDlg);
    EXPECT_TRUE(KonfigGeschrieben());
}

TEST_F(MainWinForm1, NamesDialogRenewsCaptionAndMemo)
{
    CreateWindowsOfForm1();
    ShowForm1();
    // The callback fills the three fields before the dialog closes. Caption and memo then show the
    // new values, the caption with the club name.
    ModalCloser closer([](QDialog* d) {
        auto* dlg = static_cast<TPelkDiszBezDlg*>(d);
        dlg->EditGauname->setText(QString::fromUtf8("Gau Nord"));
        dlg->EditSaison->setText("2026/2027");
        dlg->EditVereinsname->setText(QString::fromUtf8("SV Tell Großdorf"));
    });
    Form1->MenuBezeichnungen->trigger();
    EXPECT_EQ(closer.Geschlossen(), PelkDiszBezDlg);
    EXPECT_EQ(Form1->windowTitle(), QString::fromUtf8("Rundenwettkampf Gau Nord, SV Tell Großdorf, Saison 2026/2027"));
    EXPECT_EQ(Form1->Memo1->text(), QString::fromUtf8("Rundenwettkampf Gau Nord\nSV Tell Großdorf\n2026/2027"));
}

TEST_F(MainWinForm1, OtherMenuWindowsOpenModally)
{
    // A leader row makes the team leader menu visible, so its window can be opened. Each of the
    // three actions must open exactly its own window as a modal dialog.
    AddLeaderDiscipline(0, "Luftgewehr");
    CreateWindowsOfForm1();
    ShowForm1();
    const std::vector<std::pair<QAction*, QWidget*>> faelle = {{Form1->ActionInfo, PelkInfoDlg},
                                                               {Form1->MenuWettkampfleiter, PelkWklDlg},
                                                               {Form1->MenuMannschaftsleiter, Pelk32MannschaftsleiterDlg}};
    for (const auto& [aktion, fenster] : faelle) {
        ModalCloser closer;
        aktion->trigger();
        EXPECT_EQ(closer.Geschlossen(), fenster) << aktion->text().toStdString();
    }
}
}
