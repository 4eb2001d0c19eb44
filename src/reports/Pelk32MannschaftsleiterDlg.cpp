/*
 * Lists a discipline's team leaders for one club and copies, saves or prints them. On a
 * non-spontaneous show, FormShow fills the discipline combo with the disciplines that have leader
 * rows and selects the configured one. ComboBoxDiszChange then reloads the competition-leader
 * label, the club combo and the table. m_diszNr runs parallel to the discipline combo's entries.
 * Each club entry begins with the club number, and GewaehlterVerein and LoadMschLeiterListe read
 * that number back. The copy, the save and the print all take the discipline and the club from the
 * two combos.
 */
#include "Pelk32MannschaftsleiterDlg.h"

#include "Druckbefehl.h"
#include "Mannschaftsleiter.h"
#include "Mannschaftsleiterdruck.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/KeyPreview.h"
#include "platform/MessageBox.h"
#include "platform/TextFit.h"
#include "platform/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QFrame>
#include <QVBoxLayout>

TPelk32MannschaftsleiterDlg* Pelk32MannschaftsleiterDlg = nullptr;

TPelk32MannschaftsleiterDlg::TPelk32MannschaftsleiterDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Pelk32MannschaftsleiterDlg");
    setWindowTitle("Mannschaftsleiter");
    // The table's row height is derived from this 11-pixel font.
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    resize(741, 485);
    setMinimumSize(200, 200);

    MainMenu1 = new QMenuBar(this);
    Ende1 = MainMenu1->addAction("Ende");
    Export1 = MainMenu1->addMenu("Export");
    WindowsZwischenablage1 = Export1->addAction("Windows-Zwischenablage");
    Speichernunter1 = Export1->addAction("Speichern unter..");
    Drucken1 = MainMenu1->addAction("Drucken");
    Hilfe1 = MainMenu1->addAction("Hilfe F1");
    connect(Ende1, &QAction::triggered, this, [this] { EndeClick(); });
    connect(WindowsZwischenablage1, &QAction::triggered, this, [this] { WindowsZwischenablage1Click(); });
    connect(Speichernunter1, &QAction::triggered, this, [this] { Speichernunter1Click(); });
    connect(Drucken1, &QAction::triggered, this, [this] { Drucken1Click(); });
    connect(Hilfe1, &QAction::triggered, this, [this] { Hilfe1Click(); });
    new DialogKeyPreview(this, "PelkMschLeiter.html");  // Enter, Esc and F1

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    // A fixed 65-pixel head whose two raised panels and the controls on them sit at absolute
    // positions.
    auto* kopf = new QWidget(this);
    kopf->setFixedHeight(65);
    layout->addWidget(kopf);
    auto* bevel2 = new QFrame(kopf);
    bevel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel2->setGeometry(0, 0, 750, 31);
    auto* bevel1 = new QFrame(kopf);
    bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel1->setGeometry(0, 32, 750, 33);

    ComboBoxDisz = new QComboBox(kopf);
    ComboBoxDisz->setObjectName("ComboBoxDisz");
    ComboBoxDisz->setGeometry(5, 4, 161, 21);
    ComboBoxDisz->setMaxVisibleItems(10);
    Label1 = new QLabel("Wettkampfleiter:", kopf);
    Label1->setGeometry(176, 8, 553, 15);
    Label1->setTextFormat(Qt::PlainText);
    QFont fett = Label1->font();
    fett.setBold(true);
    Label1->setFont(fett);
    ComboBoxVereineMschfuehrer = new QComboBox(kopf);
    ComboBoxVereineMschfuehrer->setObjectName("ComboBoxVereineMschfuehrer");
    ComboBoxVereineMschfuehrer->setGeometry(5, 38, 265, 21);
    ComboBoxVereineMschfuehrer->setMaxVisibleItems(26);
    FitDropDown(ComboBoxDisz);
    FitDropDown(ComboBoxVereineMschfuehrer);

    // The print's ten columns with Klasse in front; a class name shows only on the class's first
    // line.
    ListViewMschFuehrer = new QTableWidget(0, 11, this);
    ListViewMschFuehrer->setObjectName("ListViewMschFuehrer");
    ListViewMschFuehrer->setHorizontalHeaderLabels({"Klasse", "Mannschaft", "Tel. Verein", "Mannschaftsleiter", "Strasse",
                                                    "Plz", "Ort", "Tel. Privat", "Tel. Firma/Handy", "Fax", "Mail"});
    ListViewMschFuehrer->verticalHeader()->hide();
    ListViewMschFuehrer->horizontalHeader()->setSectionsClickable(false);
    ListViewMschFuehrer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewMschFuehrer->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewMschFuehrer->setShowGrid(true);
    ListViewMschFuehrer->setTabKeyNavigation(false);  // Tab leaves the list
    // Rows are the font's height plus 4 pixels.
    ListViewMschFuehrer->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    layout->addWidget(ListViewMschFuehrer, 1);

    // activated fires only on a choice made by the user, so the index set in code reloads nothing
    // by itself; FormShow and ComboBoxDiszChange call the loaders directly.
    connect(ComboBoxDisz, &QComboBox::activated, this, [this] { ComboBoxDiszChange(); });
    connect(ComboBoxVereineMschfuehrer, &QComboBox::activated, this, [this] { ComboBoxVereineMschfuehrerChange(); });
}

void TPelk32MannschaftsleiterDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show, such as a restore of the window, keeps the current choice and list.
    if (!e->spontaneous()) FormShow();
}

void TPelk32MannschaftsleiterDlg::FormShow()
{
    if (parentWidget()) CenterOver(this, parentWidget());
    {
        const QSignalBlocker b(ComboBoxDisz);
        ComboBoxDisz->clear();
        m_diszNr.clear();
        for (const Disziplin& d : Disziplin::LoadAll(VereinDb)) {
            SqlTable f;
            WklDb.TryQuery("SELECT 1 FROM Msch_fuehrer WHERE Disznr = ? LIMIT 1;", {SqlInt(d.Nr)}, f);
            // Disciplines are read from VereinDb, but only those with a row in Msch_fuehrer of
            // WklDb are offered.
            if (f.Empty()) continue;
            ComboBoxDisz->addItem(Q(d.Bezeichnung));
            m_diszNr.push_back(static_cast<int32_t>(d.Nr));
        }
        // The first entry is the default, replaced by the one that matches the configured
        // discipline. With no entries, -1 leaves nothing selected, and GewaehlteDisziplin then
        // gives -1.
        int wahl = m_diszNr.empty() ? -1 : 0;
        for (std::size_t i = 0; i < m_diszNr.size(); ++i)
            if (m_diszNr[i] == Konfigdaten.AktDisziplinIndex) wahl = static_cast<int>(i);
        ComboBoxDisz->setCurrentIndex(wahl);
    }
    ComboBoxDisz->setFocus();
    ComboBoxDiszChange();
}

int32_t TPelk32MannschaftsleiterDlg::GewaehlteDisziplin() const
{
    const int i = ComboBoxDisz->currentIndex();
    // -1 stands for no discipline.
    return i >= 0 && i < static_cast<int>(m_diszNr.size()) ? m_diszNr[i] : -1;
}

int32_t TPelk32MannschaftsleiterDlg::GewaehlterVerein() const
{
    if (ComboBoxVereineMschfuehrer->currentIndex() < 0) return 0;
    // Without a selected club the number is 0, which loads and prints no classes.
    return static_cast<int32_t>(AnsiString::FromQString(ComboBoxVereineMschfuehrer->currentText()).ToInt64());
}

void TPelk32MannschaftsleiterDlg::ComboBoxDiszChange()
{
    const int32_t disz = GewaehlteDisziplin();
    LoadWklZeile(disz);
    LoadVereinsListe(disz);
    {
        const QSignalBlocker b(ComboBoxVereineMschfuehrer);
        // The first club is selected silently, and the list is then loaded explicitly for it.
        ComboBoxVereineMschfuehrer->setCurrentIndex(ComboBoxVereineMschfuehrer->count() > 0 ? 0 : -1);
    }
    LoadMschLeiterListe(disz, ComboBoxVereineMschfuehrer->currentIndex());
}

void TPelk32MannschaftsleiterDlg::ComboBoxVereineMschfuehrerChange()
{
    LoadMschLeiterListe(GewaehlteDisziplin(), ComboBoxVereineMschfuehrer->currentIndex());
}

void TPelk32MannschaftsleiterDlg::LoadWklZeile(int32_t disz) { Label1->setText(Q(WklZeilentext(LoadWklKontakt(disz)))); }

void TPelk32MannschaftsleiterDlg::LoadVereinsListe(int32_t disz)
{
    const QSignalBlocker b(ComboBoxVereineMschfuehrer);
    ComboBoxVereineMschfuehrer->clear();
    SqlTable v;
    WklDb.TryQuery("SELECT Nummer, Name FROM Vereine_gau;", {}, v);
    for (int i = 0; i < v.RowCount(); ++i) {
        SqlTable m;
        WklDb.TryQuery("SELECT 1 FROM Msch_in_klassen WHERE Vrnr = ? AND Disznr = ? LIMIT 1;", {SqlInt(v.Int(i, 0)), SqlInt(disz)},
                       m);
        // A club is offered only when it has a team in this discipline.
        if (m.Empty()) continue;
        ComboBoxVereineMschfuehrer->addItem(
            Q(AnsiString::Format("%8d  %s", static_cast<int>(v.Int(i, 0)), v.Cell(i, 1).c_str())));
    }
}

void TPelk32MannschaftsleiterDlg::LoadMschLeiterListe(int32_t disz, int eintrag)
{
    QTableWidget* t = ListViewMschFuehrer;
    // Drawing is paused while the table is rebuilt from no rows.
    t->setUpdatesEnabled(false);
    t->setRowCount(0);
    // An entry index outside the combo gives club 0 and leaves the table empty.
    const int32_t verein = eintrag >= 0 && eintrag < ComboBoxVereineMschfuehrer->count()
                               ? static_cast<int32_t>(AnsiString::FromQString(ComboBoxVereineMschfuehrer->itemText(eintrag)).ToInt64())
                               : 0;
    auto zeile = [t] {
        t->insertRow(t->rowCount());
        return t->rowCount() - 1;
    };
    auto zelle = [t](int r, int c, const AnsiString& text) {
        auto* it = new QTableWidgetItem(Q(text));
        // The tooltip shows the whole text of a cell that the column cuts.
        it->setToolTip(it->text());
        t->setItem(r, c, it);
    };
    if (verein > 0) {
        for (const MschLeiterKlasse& k : LoadVereinsKlassen(disz, verein)) {
            // The class name and the class's first team share a row.
            int r = zeile();
            zelle(r, 0, k.Klname);
            bool erstes = true;
            for (const MschLeiterTeam& team : k.Teams) {
                if (!erstes) r = zeile();
                erstes = false;
                // A team without a name still takes its blank row, since the row was added before
                // this check.
                if (team.Name.IsEmpty()) continue;
                zelle(r, 1, team.Name);
                zelle(r, 2, team.TelVerein);
                // Each leader of a team on a line of its own.
                for (std::size_t li = 0; li < team.Leiter.size(); ++li) {
                    // Further leaders of a team go on rows of their own with the team cells blank.
                    if (li > 0) r = zeile();
                    for (int f = 0; f < 8; ++f) zelle(r, 3 + f, team.Leiter[li].Werte[f]);
                }
            }
            // An empty row separates the classes.
            zeile();
        }
    }
    // Columns are sized after all rows exist, so the widest entry sets each width.
    t->resizeColumnsToContents();
    t->setUpdatesEnabled(true);
}

void TPelk32MannschaftsleiterDlg::EndeClick() { reject(); }

void TPelk32MannschaftsleiterDlg::Hilfe1Click() { ShowHelpTopic(this, "PelkMschLeiter.html"); }

void TPelk32MannschaftsleiterDlg::WindowsZwischenablage1Click()
{
    // The text is kept in Intdat.MschLeiterText and also placed on the clipboard.
    Intdat.MschLeiterText = GetMschLeiterText(GewaehlteDisziplin(), GewaehlterVerein());
    QApplication::clipboard()->setText(Intdat.MschLeiterText.ToQString());
}

void TPelk32MannschaftsleiterDlg::Speichernunter1Click()
{
    FileDialogRequest req;
    req.kind = FileDialogRequest::Save;
    req.title = "Mannschaftsleiter speichern unter";
    // The suggested file name is built from the club entry's text.
    req.fileName = Q(MschLeiterDateiname(AnsiString::FromQString(ComboBoxVereineMschfuehrer->currentText())));
    req.filter = "Textformat (*.txt)|*.txt";
    req.defaultExt = "txt";
    const QString gewaehlt = ShowFileDialog(req);
    if (gewaehlt.isEmpty()) return;

    // The chosen path goes through the local 8-bit encoding, and MschLeiterDateipfad may change
    // its ending.
    const AnsiString pfad = MschLeiterDateipfad(AnsiString(gewaehlt.toLocal8Bit().toStdString()));
    const QString pfadQ = QString::fromLocal8Bit(pfad.c_str());
    // The dialog asked about the name as chosen; a changed ending names another file.
    if (pfadQ != gewaehlt && QFile::exists(pfadQ) &&
        ShowMessageBox(AnsiString::Format("Die Datei\n%s\nist bereits vorhanden. Soll sie ersetzt werden?",
                                          AnsiString::FromQString(pfadQ).c_str()),
                       "Mannschaftsleiter speichern unter", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    BusyCursor sanduhr;
    const int ok = SaveMschLeiterDatei(pfad, GewaehlteDisziplin(), GewaehlterVerein());
    // The busy cursor ends before the message box appears.
    sanduhr.Ende();
    if (!ok)
        ShowMessageBox(AnsiString::FromQString(QString::fromUtf8("Fehler beim Erstellen der Datei\nPfad prüfen!")), "Fehler",
                       MB_OK | MB_ICONERROR);
    else
        ShowMessageBox(AnsiString::Format("%s \nerfolgreich gespeichert!", AnsiString::FromQString(pfadQ).c_str()), "Meldung",
                       MB_OK | MB_ICONINFORMATION);
}

void TPelk32MannschaftsleiterDlg::Drucken1Click()
{
    // Both values are read at the click, and the print job uses them.
    const int32_t disz = GewaehlteDisziplin(), verein = GewaehlterVerein();
    DruckAusfuehren(this, AnsiString(), MschLeiterDruckTitel(verein), 1, true,
                    [&](PrintCanvas& c) { return PrintMannschaftsleiterListe(c, disz, verein); });
}
