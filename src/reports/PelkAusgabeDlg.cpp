/*
 * Shows the result sheet of one match chosen from a list of opponents, and offers printing, export
 * of the report file by mail, save or upload, and the large display. FormShow loads the match
 * list, selects the line for the current line-up from Intdat.AktMannschaftIndex and loads its
 * results; choosing another line writes the position back and reloads. LoadErgebnisse keeps the
 * loaded view in m_view and its sheet in ErgebnisLabels, fills the grid of labels that
 * CreateErgebnisLabels builds once, and copies names and sums to Intdat.ErgAusgabeGross. Match()
 * bundles this state for the print and export commands.
 */
#include "PelkAusgabeDlg.h"

#include "Druckbefehl.h"
#include "MailMeldung.h"
#include "Pelk32AusgabeGrossDlg.h"
#include "RmeDatei.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/BusyCursor.h"
#include "platform/Help.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/TextFit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <filesystem>

TPelkAusgabeDlg* PelkAusgabeDlg = nullptr;

namespace {
constexpr const char* kHintergrund = "background-color: #EDEBDC;";  // Windows colour 0xDCEBED

QLabel* makeLabel(QWidget* parent, int x, int y, int w, int h, Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    l->setTextFormat(Qt::PlainText);  // names and cells show as typed, even with '<' in them
    return l;
}

QFrame* makeBevel(QWidget* parent, int x, int y, int w, int h, QFrame::Shadow shadow)
{
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | shadow);
    f->setGeometry(x, y, w, h);
    return f;
}
}

TPelkAusgabeDlg::TPelkAusgabeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Ausgabe");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);

    // The layout's fixed-size constraint holds the dialog at the 792×465 client area plus the menu
    // bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    layout->setMenuBar(MainMenu1);
    auto* client = new QWidget(this);
    client->setFixedSize(792, 465);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    makeBevel(client, 0, 0, 792, 465, QFrame::Raised);
    makeBevel(client, 4, 31, 784, 66, QFrame::Sunken);
    makeBevel(client, 4, 4, 74, 24, QFrame::Sunken);
    makeBevel(client, 8, 106, 373, 24, QFrame::Sunken);
    makeBevel(client, 406, 106, 373, 24, QFrame::Sunken);
    makeBevel(client, 2, 134, 788, 307, QFrame::Sunken);
    makeBevel(client, 393, 135, 4, 305, QFrame::Raised);

    Label2 = makeLabel(client, 30, 10, 45, 15, Qt::AlignLeft | Qt::AlignVCenter);
    Label2->setText("Gegner:");
    ComboBoxGegner = new QComboBox(client);
    ComboBoxGegner->setGeometry(80, 6, 709, 21);
    FitDropDown(ComboBoxGegner);
    connect(ComboBoxGegner, &QComboBox::activated, this, [this] { ComboBoxGegnerChange(); });
    Label1 = makeLabel(client, 6, 33, 780, 62, Qt::AlignCenter);
    Label1->setStyleSheet(kHintergrund);
    Labelmnameheim = makeLabel(client, 10, 108, 369, 20, Qt::AlignRight | Qt::AlignVCenter);
    Labelmnamegast = makeLabel(client, 408, 108, 369, 20, Qt::AlignLeft | Qt::AlignVCenter);
    StaticText1 = makeLabel(client, 2, 445, 788, 17, Qt::AlignCenter);
    StaticText1->setFrameStyle(QFrame::Box | QFrame::Plain);

    Ende = MainMenu1->addAction("Ende");
    connect(Ende, &QAction::triggered, this, [this] { EndeClick(); });
    Drucken1 = MainMenu1->addMenu("Drucken");
    ErgebnismeldungandenWettkampfleiter1 = Drucken1->addAction("Meldung an den Wettkampfleiter");
    Ergebnisliste1 = Drucken1->addAction("Ergebnisliste");
    Ergebnisgrafik1 = Drucken1->addAction("Ergebnisgrafik");
    N1 = Drucken1->addSeparator();
    Teilerwertung1 = Drucken1->addAction("Teilerwertung");
    // Each print action holds a pointer to its command and calls Match() only when triggered, so
    // it prints the match chosen at that moment.
    for (auto [a, befehl] : {std::pair{ErgebnismeldungandenWettkampfleiter1, &kDruckMeldung}, {Ergebnisliste1, &kDruckListe},
                             {Ergebnisgrafik1, &kDruckGrafik}, {Teilerwertung1, &kDruckTeiler}})
        connect(a, &QAction::triggered, this, [this, befehl] { AusgabeDruckbefehl(this, Match(), *befehl); });
    Meldetatei1 = MainMenu1->addMenu("Ergebnismeldung");
    alsEMailversenden2 = Meldetatei1->addAction("Meldedatei als E-Mail versenden");
    connect(alsEMailversenden2, &QAction::triggered, this, [this] { alsEMailversenden2Click(); });
    Speichernunter1 = Meldetatei1->addAction("Meldedatei speichern unter...");
    connect(Speichernunter1, &QAction::triggered, this, [this] { Speichernunter1Click(); });
    Uploaden1 = Meldetatei1->addAction("Meldedatei uploaden");
    connect(Uploaden1, &QAction::triggered, this, [this] { Uploaden1Click(); });
    N2 = Meldetatei1->addSeparator();
    Teilerwertungspeichernunter1 = Meldetatei1->addAction("Teilerwertung speichern unter...");
    connect(Teilerwertungspeichernunter1, &QAction::triggered, this, [this] { Teilerwertungspeichernunter1Click(); });
    Groanzeige1 = MainMenu1->addAction(AnsiString("Gro\xdf" "anzeige Ein/Aus").ToQString());
    Groanzeige1->setShortcut(Qt::Key_F6);
    connect(Groanzeige1, &QAction::triggered, this, [this] { Groanzeige1Click(); });
    Hilfe1 = MainMenu1->addAction("Hilfe F1");
    Hilfe1->setShortcut(Qt::Key_F1);
    connect(Hilfe1, &QAction::triggered, this, [this] { Hilfe1Click(); });
    for (QAction* a : {Ende, ErgebnismeldungandenWettkampfleiter1, Ergebnisliste1, Ergebnisgrafik1, N1, Teilerwertung1,
                       alsEMailversenden2, Speichernunter1, Uploaden1, N2, Teilerwertungspeichernunter1, Groanzeige1, Hilfe1})
        addAction(a);  // keys work while the menu is closed


    CreateErgebnisLabels();

    Archivname = kArchivname;
    std::error_code ec;
    // The error_code form does not throw; a folder that cannot be created is not reported here.
    std::filesystem::create_directory(std::filesystem::path(Intdat.Arbeitsverzeichnis.str()) / Archivname.str(), ec);
}

// Builds one label per side, column and row. Rows start at y 138 and lie 16 px apart, and each
// guest column sits 394 px right of its home column: side 1, column 2, row 3 lands at x 655, y
// 186. Each label is stored under MatchSheet::Index, the same index that SheetLabel and
// LoadErgebnisse use.
void TPelkAusgabeDlg::CreateErgebnisLabels()
{
    struct Spalte { int xHeim, xGast, breite; Qt::Alignment align; };
    const Spalte spalten[MatchSheet::Spalten] = {
        {11, 405, 68, Qt::AlignLeft}, {80, 474, 180, Qt::AlignLeft}, {261, 655, 90, Qt::AlignLeft}, {352, 746, 35, Qt::AlignHCenter}};
    QWidget* client = Label1->parentWidget();
    for (int side = 0; side < MatchSheet::Seiten; ++side)
        for (int col = 0; col < MatchSheet::Spalten; ++col)
            for (int row = 0; row < MatchSheet::Zeilen; ++row) {
                const Spalte& s = spalten[col];
                QLabel* l = makeLabel(client, side == 0 ? s.xHeim : s.xGast, 138 + 16 * row, s.breite, 15,
                                      s.align | Qt::AlignVCenter);
                l->setStyleSheet(kHintergrund);
                m_labels[MatchSheet::Index(side, col, row)] = l;
            }
}

// Out-of-range positions give nullptr instead of reading outside m_labels.
QLabel* TPelkAusgabeDlg::SheetLabel(MatchSheet::Side side, MatchSheet::Column col, int row) const
{
    return MatchSheet::Valid(side, col, row) ? m_labels[MatchSheet::Index(side, col, row)] : nullptr;
}

// Upload needs all three: user, password and host.
bool TPelkAusgabeDlg::uploadZugangVorhanden() const
{
    return !Intdat.FtpBenutzer.IsEmpty() && !Intdat.FtpPasswort.IsEmpty() && !Intdat.FtpHost.IsEmpty();
}

int32_t TPelkAusgabeDlg::AktTindex() const
{
    const int i = ComboBoxGegner->currentIndex();
    // -1 when nothing is selected (currentIndex -1) or the index lies beyond the list.
    return (i >= 0 && i < static_cast<int>(m_listTindex.size())) ? m_listTindex[i] : -1;
}

AusgabeMatch TPelkAusgabeDlg::Match() const
{
    AusgabeMatch m;
    m.Tindex = AktTindex();
    m.Mschnameheim = m_view.Mschnameheim;
    m.Mschnamegast = m_view.Mschnamegast;
    m.ErgebnisLabels = ErgebnisLabels;
    m.Archivname = Archivname;
    m.MeldedateiAnhaengen = m_view.Ligaspiel();
    return m;
}

void TPelkAusgabeDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows started by the program reload the data; a show the window system causes, such as
    // a restore, does not.
    if (!e->spontaneous()) FormShow();
}

void TPelkAusgabeDlg::FormShow()
{
    Uploaden1->setEnabled(uploadZugangVorhanden());
    LoadGegnerListe();
    // AktMannschaftIndex counts every line-up; the list may lack some, so find the line by its line-up.
    const int32_t tindex = GetTindex(Intdat.AktMannschaftIndex);
    int index = -1;
    // When tindex is -1 or not in the list, index stays -1 and no line is selected.
    for (std::size_t i = 0; i < m_listTindex.size(); ++i)
        if (tindex >= 0 && m_listTindex[i] == tindex) index = static_cast<int>(i);
    {
        const QSignalBlocker block(ComboBoxGegner);
        ComboBoxGegner->setCurrentIndex(index);
    }
    // Loaded explicitly because the selection above runs with the combo's signals blocked.
    LoadErgebnisse(AktTindex());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w)) {
            const QRect f = main->frameGeometry();
            // Centres the dialog horizontally over the first main window found, a fifteenth of its
            // height below its top: a frame at top 0 and 900 high places the dialog at 60.
            move(f.left() + f.width() / 2 - frameGeometry().width() / 2, f.top() + f.height() / 15);
            break;
        }
    const bool teiler = Konfigdaten.TeilerwertungAktiv != 0;
    for (QAction* a : {N1, Teilerwertung1, N2, Teilerwertungspeichernunter1}) a->setVisible(teiler);
    // The large display opens only when the configuration does not switch it off and the dialog
    // exists.
    if (Konfigdaten.GrossanzeigeAus == 0 && Pelk32AusgabeGrossDlg) Pelk32AusgabeGrossDlg->show();
}

void TPelkAusgabeDlg::ComboBoxGegnerChange()
{
    // Stores the position in the full line-up list, not the combo index, because the list may lack
    // some line-ups.
    Intdat.AktMannschaftIndex = PositionOfTindex(AktTindex());
    LoadErgebnisse(AktTindex());
}

void TPelkAusgabeDlg::LoadGegnerListe()
{
    const QSignalBlocker block(ComboBoxGegner);
    ComboBoxGegner->clear();
    m_listTindex.clear();
    for (const MatchListEntry& e : LoadMatchList()) {
        ComboBoxGegner->addItem(e.Text.ToQString());
        m_listTindex.push_back(e.Tindex);
    }
}

void TPelkAusgabeDlg::LoadErgebnisse(int Tindex)
{
    m_view = LoadMatchView(Tindex);
    ErgebnisLabels = m_view.sheet;
    Intdat.ErgAusgabeGross = {m_view.Mschnameheim, m_view.Mschnamegast, m_view.SummeHeim, m_view.SummeGast};

    const bool ligaspiel = m_view.Ligaspiel();
    // Saving and uploading the report file are only offered for a league match; this overrides
    // what FormShow set for Uploaden1.
    Speichernunter1->setEnabled(ligaspiel);
    Uploaden1->setEnabled(ligaspiel && uploadZugangVorhanden());

    // A team name too long for its label keeps both ends (the "II" of a club's second team) and
    // shows whole as tool tip.
    for (auto [label, name] : {std::pair{Labelmnameheim, &m_view.Mschnameheim}, std::pair{Labelmnamegast, &m_view.Mschnamegast}}) {
        const QString ganz = name->ToQString();
        // The usable width is the content width minus the margin on both sides.
        const QString text = CutToWidth(label->fontMetrics(), ganz, label->contentsRect().width() - 2 * label->margin());
        label->setText(text);
        // A tooltip is set only when the name was shortened.
        label->setToolTip(text == ganz ? QString() : ganz);
    }
    for (int side = 0; side < MatchSheet::Seiten; ++side)
        for (int col = 0; col < MatchSheet::Spalten; ++col)
            for (int row = 0; row < MatchSheet::Zeilen; ++row) {
                QLabel* l = m_labels[MatchSheet::Index(side, col, row)];
                l->setText(ErgebnisLabels.Text(MatchSheet::Side(side), MatchSheet::Column(col), row).ToQString());
                // Each cell is fitted on its own, after its text is set.
                SqueezeToFit(l);
            }
    StaticText1->setText(m_view.Sortierhinweis.ToQString());
    Label1->setText(m_view.Titel.ToQString());
    RefreshGrossanzeigeWennSichtbar();
}

void TPelkAusgabeDlg::EndeClick() { reject(); }

void TPelkAusgabeDlg::Hilfe1Click() { ShowHelpTopic(this, "PelkAusgabe.html"); }

void TPelkAusgabeDlg::alsEMailversenden2Click()
{
    // One hand-off at a time: a second one would rewrite the report file under the first and leave
    // the user guessing which of them a failure belongs to.
    alsEMailversenden2->setEnabled(false);
    // If the hand-off throws, the action is enabled again before the exception travels on;
    // otherwise the callback enables it when the hand-off finishes.
    try {
        SendeMeldungAlsMail(Match(), this, [this] { alsEMailversenden2->setEnabled(true); });
    } catch (...) {
        alsEMailversenden2->setEnabled(true);
        throw;
    }
}

void TPelkAusgabeDlg::Speichernunter1Click()
{
    // The writer captures daten by reference and puts the chosen path into it before writing, so
    // WriteRmeDatei writes to where the user chose.
    _rmefilemachdaten daten = GetRmefilemachdaten(AktTindex());
    SpeichernUnter("Ergebnisdatei speichern unter", "Ergebnisdatei (*.rme)|*.rme", RmePfad(daten.Dateiname), "rme",
                   daten.Diszindex, [&](const QString& pfad) {
                       daten.Dateiname = AnsiString(pfad.toLocal8Bit().toStdString());
                       return WriteRmeDatei(Match(), daten);
                   });
}

// Starts in the folder stored for the discipline. An empty result means the dialog was cancelled
// and nothing is saved or stored. endpfad, when given, may change the chosen path. schreiben
// returning 0 shows the error box; any other value shows the success box.
void TPelkAusgabeDlg::SpeichernUnter(const QString& titel, const QString& filter, const QString& vorschlag,
                                     const QString& endung, int32_t diszindex,
                                     const std::function<int(const QString&)>& schreiben,
                                     const std::function<QString(const QString&)>& endpfad)
{
    const auto d = Disziplin::Load(VereinDb, diszindex);
    FileDialogRequest req;
    req.kind = FileDialogRequest::Save;
    req.title = titel;
    req.directory = d ? d->Ergfilepfad.Trim().ToQString() : QString();
    req.fileName = vorschlag;
    req.filter = filter;
    req.defaultExt = endung;
    QString pfad = ShowFileDialog(req);
    if (pfad.isEmpty()) return;
    if (endpfad) pfad = endpfad(pfad);

    // Remembered before the write (and kept after a failed one): the next start looks there for
    // what a crash during the write left behind.
    Disziplin disz;
    disz.Nr = diszindex;
    disz.Ergfilepfad = AnsiString::FromQString(QFileInfo(pfad).absolutePath());
    // Only the Ergfilepfad field of discipline diszindex is written.
    disz.Save(VereinDb, {&Disziplin::Ergfilepfad});

    BusyCursor sanduhr;
    const int ok = schreiben(pfad);
    // The busy cursor ends before the message box, so the box is not shown under it.
    sanduhr.Ende();
    const AnsiString anzeige = AnsiString::FromQString(pfad);
    if (ok) ShowMessageBox(AnsiString::Format("Datei\n%s\nerstellt!", anzeige.c_str()), "Info", MB_OK | MB_ICONINFORMATION);
    else ShowMessageBox(AnsiString::Format("Fehler beim Erstellen der Datei\n%s", anzeige.c_str()), "Fehler", MB_OK | MB_ICONERROR);
}
