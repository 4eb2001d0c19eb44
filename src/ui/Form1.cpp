/*
 * Builds the main window and sends each menu item, tool-bar button and function key to a handler
 * that opens another area's window or works on the leader data. The constructor makes each action
 * once and shares it between menus, tool bar and window, so one setEnabled call greys an entry
 * everywhere it appears. showEvent refreshes caption, leader-data items, status bar and enabled
 * states each time the window appears. Import, download and removal end in NachImport or
 * ZeigeWklDatenZustand, so the removal item, the Mannschaftsleiter item and the status bar follow
 * what the leader database holds. Several handlers write the configuration back through
 * KonfigurationSchreiben after their dialog closes.
 */
#include "Form1.h"

#include "DazDownloadBoxDlg.h"
#include "Pelk32EinstellungenDlg.h"
#include "PelkDiszBezDlg.h"
#include "PelkInfoDlg.h"
#include "PelkWklDlg.h"
#include "Toolbilder.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "data/Import.h"
#include "data/Ligadaten.h"
#include "data/WklDatenEntfernen.h"
#include "lineup/PelkMannschaftenDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "platform/AnsiString.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"
#include "reports/Pelk32MannschaftsleiterDlg.h"
#include "reports/PelkAusgabeDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

namespace {
// Silver background for the window; the same palette is later handed to the tool bar and Memo1 so
// all three match.
const QColor kSilber(0xC0, 0xC0, 0xC0);

// Shown by MannschaftenVorhanden when the Mannschaft table has no row; it points to the menu entry
// that creates a team.
const char* const kKeineMannschaften =
    "Keine Mannschaften vorhanden!       \nZuerst unter\n'Mannschaften -> Neuer Eintrag'\nneue Mannschaft aufstellen!\n";

}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle("Rundenwettkampf");
    QPalette pal = palette();
    // Only the Window role is set here; the palette is reused below, so a change here also reaches
    // the tool bar and the memo.
    pal.setColor(QPalette::Window, kSilber);
    // Disabled menu entries stay readable on the silver background.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setAutoFillBackground(true);

    // Every action is owned by the window; bild indexes Form1Bild, and a negative value, as used
    // for the pure menu items, leaves the action without an icon.
    auto aktion = [this](const char* name, const QString& text, const QString& hint, int bild) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        if (bild >= 0) a->setIcon(Form1Bild(bild));
        addAction(a);  // short-cut keys act anywhere in the window
        return a;
    };
    ActionBeenden = aktion("ActionBeenden", "Programm beenden", "Programm beenden", 0);
    ActionMannschaftNeu = aktion("ActionMannschaftNeu", "Neue Mannschaftsaufstellung", "Neue Mannschaftsaufstellung (F3)", 1);
    ActionMannschaftNeu->setShortcut(QKeySequence(Qt::Key_F3));
    ActionMannschaftEdit = aktion("ActionMannschaftEdit", "Mannschaftsaufstellung bearbeiten",
                                  "vorhandene Mannschaftsaufstellung bearbeiten", 2);
    ActionErgebnisse = aktion("ActionErgebnisse", "Ergebniseingabe F4", "Ergebniseingabe", 4);
    ActionErgebnisse->setShortcut(QKeySequence(Qt::Key_F4));
    ActionAusgabe = aktion("ActionAusgabe", "Ausgabe F5", "Ausgabe", 3);
    ActionAusgabe->setShortcut(QKeySequence(Qt::Key_F5));
    ActionEinstellungen = aktion("ActionEinstellungen", "Einstellungen", "Einstellungen", 5);
    ActionInfo = aktion("ActionInfo", "Info", "Info", 7);
    ActionHilfe = aktion("ActionHilfe", "Hilfe F1", "Hilfedatei aufrufen", 6);
    ActionHilfe->setShortcut(QKeySequence(Qt::Key_F1));

    // Menu-only actions get no tool tip and index -1, so they carry no picture.
    MenuWklImport = aktion("MenuWklImport", "Daten des Wettkampfleiters importieren", QString(), -1);
    MenuWklDownload = aktion("MenuWklDownload", "Download der Daten des Wettkampfleiters", QString(), -1);
    MenuWklEntfernen = aktion("MenuWklEntfernen", "Daten des Wettkampfleiters entfernen", QString(), -1);
    MenuMannschaftsleiter = aktion("MenuMannschaftsleiter", "Mannschaftsleiter", QString(), -1);
    MenuWettkampfleiter = aktion("MenuWettkampfleiter", "Wettkampfleiter", QString(), -1);
    MenuBezeichnungen = aktion("MenuBezeichnungen", "Gauname / Saisonbezeichnung / Disznamen", QString(), -1);

    QMenuBar* mb = menuBar();
    // An item of the menu bar itself shows its caption, never the tool-bar picture: it stands in
    // for its action and follows the action's enabled state.
    auto leiste = [this, mb](QAction* quelle) {
        auto* m = new QAction(quelle->text(), this);
        m->setObjectName(quelle->objectName() + "Menu");
        // Triggering the menu-bar copy triggers the original, so the handler connected to the
        // original runs, and it is connected only once.
        connect(m, &QAction::triggered, quelle, &QAction::trigger);
        // folgen runs now for the start state and again on each change of the source, so later
        // calls in UpdateFensterAktionen also grey the menu-bar copy.
        auto folgen = [m, quelle] { m->setEnabled(quelle->isEnabled()); };
        connect(quelle, &QAction::changed, m, folgen);
        folgen();
        mb->addAction(m);
    };
    MenuDatei = mb->addMenu("Datei");
    MenuDatei->addAction(MenuWklImport);
    MenuDatei->addAction(MenuWklDownload);
    MenuDatei->addAction(MenuWklEntfernen);
    MenuDatei->addSeparator();
    MenuDatei->addAction(ActionBeenden);
    MenuMannschaftsaufstellung = mb->addMenu("Mannschaftsaufstellung");
    MenuMannschaftsaufstellung->addAction(ActionMannschaftNeu);
    MenuMannschaftsaufstellung->addAction(ActionMannschaftEdit);
    leiste(ActionErgebnisse);
    leiste(ActionAusgabe);
    // Added directly, not through leiste, because ZeigeWklDatenZustand switches this action's
    // visibility, and a copy would follow only the enabled state.
    mb->addAction(MenuMannschaftsleiter);
    leiste(ActionEinstellungen);
    MenuStammdaten = mb->addMenu("Stammdaten");
    MenuStammdaten->addAction(MenuWettkampfleiter);
    MenuStammdaten->addAction(MenuBezeichnungen);
    leiste(ActionInfo);
    leiste(ActionHilfe);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setAutoFillBackground(true);
    // The tool bar fills its background from this palette, which keeps it silver like the window.
    ToolBar1->setPalette(pal);
    for (QAction* a : {ActionBeenden, ActionMannschaftNeu, ActionMannschaftEdit, ActionErgebnisse, ActionAusgabe,
                       ActionEinstellungen, ActionInfo, ActionHilfe}) {
        ToolBar1->addAction(a);
        // Fixed 39x38 buttons around the 32x32 icons; if the cast yields null, that button keeps
        // its default size.
        if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a))) b->setFixedSize(39, 38);
    }
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    auto* mitte = new QWidget(this);
    Memo1 = new QLabel(mitte);
    Memo1->setObjectName("Memo1");
    Memo1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Memo1->setAutoFillBackground(true);
    Memo1->setPalette(pal);
    QFont f = Memo1->font();
    // Enlarged by 1.6 and made bold: a 9 pt default becomes 14.4 pt.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    Memo1->setFont(f);
    auto* ml = new QVBoxLayout(mitte);
    ml->addWidget(Memo1);
    // The stretch holds the label at the top instead of spreading it over the window's height.
    ml->addStretch();
    setCentralWidget(mitte);

    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName("StatusBar2");
    StatusBar2->setSizeGripEnabled(false);
    StatusText = new QLabel(StatusBar2);
    StatusBar2->addWidget(StatusText, 1);
    setStatusBar(StatusBar2);
    // Hidden from the start; only UpdateStatusBar shows it, once a date for the leader data
    // exists.
    StatusBar2->hide();

    connect(MenuWklImport, &QAction::triggered, this, &TForm1::WklImportClick);
    connect(MenuWklDownload, &QAction::triggered, this, &TForm1::WklDownloadClick);
    connect(MenuWklEntfernen, &QAction::triggered, this, &TForm1::WklEntfernenClick);
    connect(MenuMannschaftsleiter, &QAction::triggered, this, &TForm1::MannschaftsleiterClick);
    connect(MenuWettkampfleiter, &QAction::triggered, this, &TForm1::WettkampfleiterClick);
    connect(MenuBezeichnungen, &QAction::triggered, this, &TForm1::BezeichnungenClick);
    connect(ActionBeenden, &QAction::triggered, this, &TForm1::ActionBeendenExecute);
    connect(ActionMannschaftNeu, &QAction::triggered, this, &TForm1::ActionMannschaftNeuExecute);
    connect(ActionMannschaftEdit, &QAction::triggered, this, &TForm1::ActionMannschaftEditExecute);
    connect(ActionErgebnisse, &QAction::triggered, this, &TForm1::ActionErgebnisseExecute);
    connect(ActionAusgabe, &QAction::triggered, this, &TForm1::ActionAusgabeExecute);
    connect(ActionEinstellungen, &QAction::triggered, this, &TForm1::ActionEinstellungenExecute);
    connect(ActionInfo, &QAction::triggered, this, &TForm1::ActionInfoExecute);
    connect(ActionHilfe, &QAction::triggered, this, &TForm1::ActionHilfeExecute);

    // First setting of the enabled states; showEvent repeats it, so windows created after this
    // constructor are picked up when the main window appears.
    UpdateFensterAktionen();
}

void TForm1::showEvent(QShowEvent* e)
{
    // Size and centring happen only on the first show; later shows keep the size and position the
    // user left.
    if (!m_platziert) {
        m_platziert = true;
        // Falls back to the primary screen while the window has no screen of its own yet.
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QSize g = s->size();
            // 90 percent of the screen in each direction: 1920x1080 gives 1728x972.
            resize(int(g.width() * 0.9), int(g.height() * 0.9));
        }
        CenterOnScreen(this);
    }
    // Caption, leader-data items, status bar and enabled actions are refreshed on every show, not
    // only the first.
    UpdateCaption();
    ZeigeWklDatenZustand(WklDatenImLeiterDb());
    UpdateStatusBar();
    UpdateFensterAktionen();
    QMainWindow::showEvent(e);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // The base class decides first; Closed is emitted only for an accepted close, so an ignored
    // close event does not end the program.
    QMainWindow::closeEvent(e);
    if (e->isAccepted()) emit Closed();
}

void TForm1::UpdateCaption()
{
    // The three pointers stay valid because Konfigdaten is not changed before Format has used
    // them.
    const char* g = Konfigdaten.Gauname.c_str();
    const char* v = Konfigdaten.Vereinsname.c_str();
    const char* s = Konfigdaten.Saisonname.c_str();
    setWindowTitle(AnsiString::Format("Rundenwettkampf %s, %s, Saison %s", g, v, s).ToQString());
    Memo1->setText(AnsiString::Format("Rundenwettkampf %s\n%s\n%s", g, v, s).ToQString());
}

void TForm1::UpdateCaptionNachImport()
{
    // Only the title changes; Memo1 keeps the three lines set by UpdateCaption.
    setWindowTitle(AnsiString::Format("Rundenwettkampf %s, Saison %s", Konfigdaten.Gauname.c_str(),
                                      Konfigdaten.Saisonname.c_str())
                       .ToQString());
}

void TForm1::UpdateStatusBar()
{
    // Needs both a positive WklDatenVorhanden and a non-empty Datenstand; WklEntfernenClick sets
    // the counter to 0, and that alone hides the bar here even though the date is kept.
    if (Konfigdaten.WklDatenVorhanden > 0 && !Konfigdaten.Datenstand.empty()) {
        StatusText->setText(AnsiString::Format(" Datenstand vom %s", Konfigdaten.Datenstand.c_str()).ToQString());
        StatusBar2->show();
    } else {
        StatusBar2->hide();
    }
}

void TForm1::UpdateFensterAktionen()
{
    // A null dialog pointer greys its action in the menu, on the tool bar and in the menu-bar copy
    // together; the handlers check the pointer again before using it.
    ActionMannschaftNeu->setEnabled(PelkMannschaftsaufstellungDlg != nullptr);
    ActionMannschaftEdit->setEnabled(PelkMannschaftenDlg != nullptr);
    ActionErgebnisse->setEnabled(ErgRingeDlg != nullptr);
    ActionAusgabe->setEnabled(PelkAusgabeDlg != nullptr);
    ActionEinstellungen->setEnabled(Pelk32EinstellungenDlg != nullptr);
    ActionInfo->setEnabled(PelkInfoDlg != nullptr);
    MenuWklDownload->setEnabled(DazDownloadBoxDlg != nullptr);
    MenuMannschaftsleiter->setEnabled(Pelk32MannschaftsleiterDlg != nullptr);
    MenuWettkampfleiter->setEnabled(PelkWklDlg != nullptr);
    MenuBezeichnungen->setEnabled(PelkDiszBezDlg != nullptr);
}

// Data count as present while the leader database WklDb holds at least one discipline; each call
// loads all of them.
bool TForm1::WklDatenImLeiterDb() const { return !Disziplin::LoadAll(WklDb).empty(); }

void TForm1::ZeigeWklDatenZustand(bool vorhanden)
{
    // Mannschaftsleiter is hidden, not merely disabled, while there are no data; its enabled state
    // is set separately by UpdateFensterAktionen.
    MenuWklEntfernen->setEnabled(vorhanden);
    MenuMannschaftsleiter->setVisible(vorhanden);
}

void TForm1::KonfigurationSchreiben() { KonfigurationSichern(); }

// Shared by import and download. Only success brings back the removal item, saves the
// configuration and calls DecodeFtpZugang; title and status bar are refreshed in both cases.
void TForm1::NachImport(bool erfolgreich)
{
    if (erfolgreich) {
        ZeigeWklDatenZustand(true);
        KonfigurationSchreiben();
        DecodeFtpZugang();
    }
    UpdateCaptionNachImport();
    UpdateStatusBar();
}

void TForm1::WklImportClick()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.title = QStringLiteral("Daten des Wettkampfleiters importieren");
    r.directory = QString::fromLocal8Bit(Intdat.Arbeitsverzeichnis.c_str());
    r.fileName = QString();
    r.filter = QStringLiteral("Rundenwettkampf-Gaudaten (*.daz)|*.daz");
    r.defaultExt = QStringLiteral("rwd");
    const QString datei = ShowFileDialog(r);
    // An empty name means the file dialog was cancelled, and nothing happens.
    if (datei.isEmpty()) return;
    // The overwrite warning appears only when the leader database already has disciplines; any
    // answer but OK stops before the file is read.
    if (WklDatenImLeiterDb()) {
        const AnsiString frage = AnsiString::Format(
            "Achtung!\nmit dem \xd6" "ffnen der Datei\n%s\nwerden die bisherigen Daten des Wettkampfleiters \xfc" "berschrieben !",
            AnsiString::FromQString(datei).c_str());
        if (ShowMessageBox(frage, "Teilnehmerdatei \xf6" "ffnen", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    }
    BusyCursor sanduhr;   // while the import runs
    // Paths go to the import as bytes of the file system.
    AnsiString hinweis;
    // ImportNichtEingelesen marks a failed read, ImportUebernommen a read whose hinweis is shown
    // as a warning, and any other value a plain success.
    const int ergebnis = ImportWklDaten(AnsiString(QFile::encodeName(datei).toStdString()), hinweis);
    if (ergebnis == ImportNichtEingelesen) {
        // The busy cursor ends before the message box, so the box is not shown under it.
        sanduhr.Ende();
        // A failed read hides Mannschaftsleiter; NachImport(false) then refreshes only the title
        // and the status bar.
        MenuMannschaftsleiter->setVisible(false);
        // An empty hinweis is replaced by a general error text.
        ShowMessageBox(hinweis.IsEmpty() ? AnsiString("Fehler beim Einlesen der Datei") : hinweis, "Fehler",
                       MB_OK | MB_ICONERROR);
        NachImport(false);
        return;
    }
    // NachImport saves the configuration while the busy cursor is still shown; the cursor ends
    // just before the message.
    NachImport(true);
    sanduhr.Ende();
    if (ergebnis == ImportUebernommen)
        ShowMessageBox(hinweis, "Meldung", MB_OK | MB_ICONWARNING);
    else
        ShowMessageBox("Datei erfolgreich eingelesen!\nBeim Anlegen einer neuen Mannschaft kann\nnun auf die Daten zugegriffen werden.",
                       "Info", MB_OK | MB_ICONINFORMATION);
}

void TForm1::WklDownloadClick()
{
    if (!DazDownloadBoxDlg) return;
    // -1 marks a faulty file and 0 a success; with any other result no message is shown, and
    // NachImport gets false.
    const int ergebnis = DazDownloadBoxDlg->ShowDownload();
    const AnsiString& hinweis = DazDownloadBoxDlg->ImportHinweis();
    if (ergebnis == -1) {
        ShowMessageBox(hinweis.IsEmpty() ? AnsiString("Fehlerhafte Datei!") : hinweis, "Fehler", MB_OK | MB_ICONERROR);
    } else if (ergebnis == 0 && !hinweis.IsEmpty()) {
        ShowMessageBox(hinweis, "Meldung", MB_OK | MB_ICONWARNING);
    } else if (ergebnis == 0) {
        ShowMessageBox("Download erfolgreich beendet !\n\rBeim Anlegen einer neuen Mannschaft kann nun auf die\naktuellen Daten "
                       "des Wettkampfleiters zugegriffen werden.\n\nDie Verbindung zum Internet kann jetzt getrennt werden.       ",
                       "Meldung", MB_OK | MB_ICONINFORMATION);
    }
    NachImport(ergebnis == 0);
}

void TForm1::WklEntfernenClick()
{
    // Any answer but OK leaves data and window as they are.
    if (ShowMessageBox("Sollen die Daten des Wettkampfleiters wirklich entfernt werden?", "Meldung", MB_OKCANCEL) != IDOK)
        return;
    AnsiString grund;
    // On full success the counter goes to 0 and the status bar is hidden directly, without going
    // through UpdateStatusBar.
    if (EntferneWklDaten(grund)) {
        ZeigeWklDatenZustand(false);
        Konfigdaten.WklDatenVorhanden = 0;
        ShowMessageBox("Daten des Wettkampfleiters\nerfolgreich entfernt!", "Meldung", MB_OK | MB_ICONINFORMATION);
        StatusBar2->hide();
        return;
    }
    // The window shows what is really left.
    const bool vorhanden = WklDatenImLeiterDb();
    // After a partial removal the database is asked again: the counter is cleared only when no
    // discipline is left, and UpdateStatusBar then hides or keeps the date to match.
    if (!vorhanden) Konfigdaten.WklDatenVorhanden = 0;
    ZeigeWklDatenZustand(vorhanden);
    UpdateStatusBar();
    ShowMessageBox(AnsiString("Die Daten des Wettkampfleiters konnten nicht vollst\xe4ndig entfernt werden.\n") + grund,
                   "Fehler", MB_OK | MB_ICONERROR);
}

bool TForm1::MannschaftenVorhanden()
{
    // One row in Mannschaft is enough; the message is shown here, so callers only have to skip
    // their window on false.
    if (!VereinDb.Query("SELECT Diszindex FROM Mannschaft ;").Empty()) return true;
    ShowMessageBox(kKeineMannschaften, "Info", MB_OK | MB_ICONINFORMATION);
    return false;
}

void TForm1::ActionBeendenExecute() { close(); }

void TForm1::ActionMannschaftNeuExecute()
{
    if (!PelkMannschaftsaufstellungDlg) return;
    // The age check runs only when leader data and a date exist; a true result from
    // CheckWklDatenAlter brings the five-day warning, and only OK goes on.
    if (Konfigdaten.WklDatenVorhanden > 0 && !Konfigdaten.Datenstand.empty() && CheckWklDatenAlter()) {
        if (ShowMessageBox("Daten des Wettkampfleiters sind \xe4lter als 5 Tage! \nVor dem Anlegen einer neuen Mannschaft\n"
                           "sollten diese aktualisiert werden:\n(Datei->Daten des Wettkampfleiters importieren)\n oder \n"
                           "(Datei->Download der Daten des Wettkampfleiters)\n\nNeue Mannschaftsaufstellung ohne "
                           "Aktualisierung aufrufen mit 'OK'",
                           "Meldung", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return;
    }
    PelkMannschaftsaufstellungDlg->Execute(-2);
    Intdat.AktMannschaftIndex = 0;
}

void TForm1::ActionMannschaftEditExecute()
{
    if (!PelkMannschaftenDlg) return;
    PelkMannschaftenDlg->exec();
    // Written after the dialog closes, whatever its result.
    KonfigurationSchreiben();
}

void TForm1::ActionErgebnisseExecute()
{
    if (!ErgRingeDlg) return;
    if (MannschaftenVorhanden()) {
        // Shown modeless and brought to the front, so this handler returns at once; the
        // configuration is written even when no team exists and the window stays closed.
        ErgRingeDlg->show();
        ErgRingeDlg->raise();
        ErgRingeDlg->activateWindow();
    }
    KonfigurationSchreiben();
}

void TForm1::ActionAusgabeExecute()
{
    if (!PelkAusgabeDlg) return;
    if (MannschaftenVorhanden()) PelkAusgabeDlg->exec();
}

void TForm1::ActionEinstellungenExecute()
{
    if (!Pelk32EinstellungenDlg) return;
    // Only an accepted dialog is written here, after its OK handler has already saved; colours
    // picked and a machine taken over from the search reach Konfigdaten even on Abbrechen, and are
    // written only by a later save.
    if (Pelk32EinstellungenDlg->exec() == QDialog::Accepted) KonfigurationSchreiben();
}

void TForm1::ActionInfoExecute()
{
    if (PelkInfoDlg) PelkInfoDlg->exec();
}

void TForm1::ActionHilfeExecute() { ShowHelpTopic(this, "PelkInhalt.html"); }

void TForm1::MannschaftsleiterClick()
{
    if (Pelk32MannschaftsleiterDlg) Pelk32MannschaftsleiterDlg->exec();
}

void TForm1::WettkampfleiterClick()
{
    if (PelkWklDlg) PelkWklDlg->exec();
}

void TForm1::BezeichnungenClick()
{
    if (!PelkDiszBezDlg) return;
    PelkDiszBezDlg->exec();
    // The caption is refreshed whatever the dialog's result, so changed district or season names
    // show at once.
    UpdateCaption();
}
