#include "PelkMannschaftsaufstellungDlg.h"

#include "PelkSchuetzenAnzeigenDlg.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Ligadaten.h"
#include "platform/DigitsOnly.h"
#include "platform/Help.h"
#include "platform/InputFilter.h"
#include "platform/KeyPreview.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextFit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

TPelkMannschaftsaufstellungDlg* PelkMannschaftsaufstellungDlg = nullptr;

namespace {
// The key filter of the lane fields: no blank and no "*", with which the results window's lane
// list marks a lane that has shots.
QString EditStrNrKeyPress(QChar c) { return c == QChar(' ') || c == QChar('*') ? QString() : QString(c); }

std::function<void(QWidget*, const Aufstellung&)> g_druckHandler;

void SetBase(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

void SetInfoBk(QWidget* w) { SetBase(w, QGuiApplication::palette().color(QPalette::ToolTipBase)); }

QLabel* MakeLabel(QWidget* parent, const char* utf8, int x, int y, bool bold = false)
{
    auto* l = new QLabel(QString::fromUtf8(utf8), parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->adjustSize();
    l->move(x, y);
    return l;
}

void SetTextStill(QLineEdit* e, const QString& t)
{
    const QSignalBlocker b(e);
    e->setText(t);
}
}

// Whether a mouse button is held anywhere in the program while the dialog is open, and what waits
// for its release.
class TPelkMannschaftsaufstellungDlg::MausTaste : public QObject {
public:
    using QObject::QObject;
    void Beobachten(bool an)
    {
        m_gedrueckt = false;
        m_wartend.clear();
        if (an) qApp->installEventFilter(this);
        else qApp->removeEventFilter(this);
    }
    bool Gedrueckt() const { return m_gedrueckt; }
    void NachDemLoslassen(std::function<void()> f) { m_wartend.push_back(std::move(f)); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) m_gedrueckt = true;
        else if (e->type() == QEvent::MouseButtonRelease) {
            m_gedrueckt = false;
            // After the release has been delivered, so that the click is complete.
            for (auto& f : std::exchange(m_wartend, {})) QTimer::singleShot(0, this, std::move(f));
        }
        return false;
    }

private:
    bool m_gedrueckt = false;
    std::vector<std::function<void()>> m_wartend;
};

TPelkMannschaftsaufstellungDlg::TPelkMannschaftsaufstellungDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("PelkMannschaftsaufstellungDlg");
    setWindowTitle("Mannschaftsaufstellung");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu = new QMenuBar(this);
    layout->setMenuBar(MainMenu);
    Beenden1 = MainMenu->addAction("Abbrechen ESC");
    SpeichernF21 = MainMenu->addAction("Speichern und Ende F2");
    SpeichernF21->setShortcut(Qt::Key_F2);
    SchtzenanzeigenF51 = MainMenu->addAction(QString::fromUtf8("Schützen anzeigen F5"));
    SchtzenanzeigenF51->setShortcut(Qt::Key_F5);
    DruckenF81 = MainMenu->addAction("Drucken F8");
    DruckenF81->setShortcut(Qt::Key_F8);
    HilfeF11 = MainMenu->addAction("Hilfe F1");
    HilfeF11->setShortcut(Qt::Key_F1);
    for (QAction* a : {SpeichernF21, SchtzenanzeigenF51, DruckenF81, HilfeF11}) a->setShortcutContext(Qt::WindowShortcut);
    connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(); });
    connect(SpeichernF21, &QAction::triggered, this, [this] { SpeichernF21Click(); });
    connect(SchtzenanzeigenF51, &QAction::triggered, this, [this] { SchtzenanzeigenF51Click(); });
    connect(DruckenF81, &QAction::triggered, this, [this] { DruckenF81Click(); });
    connect(HilfeF11, &QAction::triggered, this, [this] { HilfeF11Click(); });

    m_client = new QWidget(this);
    m_client->setFixedSize(676, 513);
    layout->addWidget(m_client);
    QWidget* c = m_client;

    ComboBoxDisz = new QComboBox(c);
    ComboBoxDisz->setObjectName("ComboBoxDisz");
    ComboBoxDisz->setGeometry(4, 5, 141, 21);
    QLabel* labelKlasse = MakeLabel(c, "Klasse:", 176, 8);
    ComboBoxKlasse = new QComboBox(c);
    ComboBoxKlasse->setObjectName("ComboBoxKlasse");
    ComboBoxKlasse->setGeometry(216, 5, 115, 21);
    ComboBoxKlasse->setMaxVisibleItems(15);
    QLabel* labelDurchgang = MakeLabel(c, "Durchgang Nr.:", 200, 32);
    ComboBoxWettkampfnr = new QComboBox(c);
    ComboBoxWettkampfnr->setObjectName("ComboBoxWettkampfnr");
    ComboBoxWettkampfnr->setGeometry(283, 29, 47, 21);
    ComboBoxWettkampfnr->setMaxVisibleItems(20);
    for (QComboBox* cb : {ComboBoxKlasse, ComboBoxWettkampfnr}) cb->setInsertPolicy(QComboBox::NoInsert);
    QLabel* labelDatum = MakeLabel(c, "Datum:", 66, 56);
    EditWettkampfdatum = new QLineEdit(c);
    EditWettkampfdatum->setObjectName("EditWettkampfdatum");
    EditWettkampfdatum->setGeometry(104, 53, 225, 21);
    LabelBefore(labelKlasse, ComboBoxKlasse);
    LabelBefore(labelDurchgang, ComboBoxWettkampfnr);
    LabelBefore(labelDatum, EditWettkampfdatum);
    FitDropDown(ComboBoxDisz);
    FitDropDown(ComboBoxKlasse);

    ListBoxPaarungen = new QListWidget(c);
    ListBoxPaarungen->setObjectName("ListBoxPaarungen");
    ListBoxPaarungen->setGeometry(340, 5, 330, 68);
    ListBoxPaarungen->setSelectionMode(QAbstractItemView::SingleSelection);
    CutItemsInMiddle(ListBoxPaarungen);

    GroupBoxMsch = new QGroupBox("die Mannschaften bestehen aus", c);
    GroupBoxMsch->setGeometry(366, 84, 304, 42);
    RadioButton2 = new QRadioButton("den ersten", GroupBoxMsch);
    RadioButton2->setGeometry(8, 18, 96, 17);
    RadioButton1 = new QRadioButton("den besten", GroupBoxMsch);
    RadioButton1->setGeometry(106, 18, 96, 17);
    EditMschstaerke = new QLineEdit(GroupBoxMsch);
    EditMschstaerke->setObjectName("EditMschstaerke");
    EditMschstaerke->setGeometry(206, 14, 24, 21);
    EditMschstaerke->setMaxLength(2);
    QLabel* labelSchuetzen = MakeLabel(GroupBoxMsch, "Schützen", 234, 18);
    RadioButton2->setChecked(true);
    {
        // One line of text below the frame's title, right-aligned with the pairing list.
        const int y = GroupBoxMsch->contentsRect().top() + 2;
        int x = 8;
        for (QWidget* w : std::initializer_list<QWidget*>{RadioButton2, RadioButton1}) {
            w->setGeometry(x, y + 2, w->sizeHint().width(), 17);
            x += w->width() + 8;
        }
        EditMschstaerke->move(x, y);
        LabelBefore(labelSchuetzen, EditMschstaerke);
        labelSchuetzen->move(EditMschstaerke->geometry().right() + 4, labelSchuetzen->y());
        const int breite = std::max(labelSchuetzen->geometry().right() + 8,
                                    GroupBoxMsch->fontMetrics().horizontalAdvance(GroupBoxMsch->title()) + 24);
        GroupBoxMsch->setGeometry(670 - breite, 84, breite, y + EditMschstaerke->height() + 6);
    }

    MakeLabel(c, "Heim", 8, 139, true);
    EditHeimmannschaft = new QLineEdit(c);
    EditHeimmannschaft->setObjectName("EditHeimmannschaft");
    EditHeimmannschaft->setGeometry(45, 136, 282, 21);
    MakeLabel(c, "Gast", 345, 139, true);
    EditGastmannschaft = new QLineEdit(c);
    EditGastmannschaft->setObjectName("EditGastmannschaft");
    EditGastmannschaft->setGeometry(382, 136, 282, 21);

    for (int x : {0, 334}) {
        MakeLabel(c, "Passnr.", 10 + x, 168);
        MakeLabel(c, " Name", 76 + x, 168);
        auto* l = new QLabel("Scheibennr.", c);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(248 + x, 168, 80, 15);
    }

    for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxDisz, ComboBoxKlasse, ComboBoxWettkampfnr, EditWettkampfdatum,
                                                      ListBoxPaarungen, EditMschstaerke, EditHeimmannschaft,
                                                      EditGastmannschaft})
        SetInfoBk(w);

    CreateAufstellungEdits();

    connect(ComboBoxDisz, &QComboBox::activated, this, [this] { ComboBoxDiszChange(); });
    connect(ComboBoxKlasse, &QComboBox::activated, this, [this] {
        if (m_wklModus) ComboBoxKlasseChange();
    });
    connect(ComboBoxWettkampfnr, &QComboBox::activated, this, [this] {
        if (m_wklModus) ComboBoxWettkampfnrChange();
    });
    // Filled and selected only with signals blocked, so a new selection is the user's. Not the current
    // line: the list moves that by itself when it is tabbed into without a selection.
    connect(ListBoxPaarungen, &QListWidget::itemSelectionChanged, this, [this] {
        if (GewaehltePaarung() >= 0) ListBoxPaarungenClick();
    });

    // Every field reports its focus: the one the user entered last decides where the picker's shooter goes.
    for (QWidget* w : m_client->findChildren<QWidget*>()) w->installEventFilter(this);

    // Digits only, by what the field would hold: Tab, the arrows and Ctrl+C/V keep working.
    for (QLineEdit* e : HeimPassnrEdit) SetDigitsOnly(e);
    for (QLineEdit* e : GastPassnrEdit) SetDigitsOnly(e);
    SetDigitsOnly(EditMschstaerke);
    // Enter moves on like Tab, Esc closes, F1 shows the help.
    new DialogKeyPreview(this, "PelkMschAufstlg.html");
    m_maus = new MausTaste(this);

    setFixedSize(sizeHint());
    LayoutAufstellungZeilen(15);
}

TPelkMannschaftsaufstellungDlg::~TPelkMannschaftsaufstellungDlg()
{
    if (PelkMannschaftsaufstellungDlg == this) PelkMannschaftsaufstellungDlg = nullptr;
}

void TPelkMannschaftsaufstellungDlg::SetDruckHandler(std::function<void(QWidget*, const Aufstellung&)> handler)
{
    g_druckHandler = std::move(handler);
}

void TPelkMannschaftsaufstellungDlg::CreateAufstellungEdits()
{
    struct Spalte { std::array<QLineEdit*, kAufstellungZeilen>* edits; int left, width, maxLen; const char* name; };
    const Spalte spalten[] = {
        {&HeimPassnrEdit, 10, 66, 10, "HeimPassnrEdit"},   {&HeimNameEdit, 76, 172, 29, "HeimNameEdit"},
        {&HeimScheibennrEdit, 248, 80, 12, "HeimScheibennrEdit"}, {&GastPassnrEdit, 344, 66, 10, "GastPassnrEdit"},
        {&GastNameEdit, 410, 172, 29, "GastNameEdit"},     {&GastScheibennrEdit, 582, 80, 12, "GastScheibennrEdit"},
    };
    for (const Spalte& s : spalten)
        for (int r = 0; r < kAufstellungZeilen; ++r) {
            auto* e = new QLineEdit(m_client);
            e->setObjectName(QString("%1%2").arg(s.name).arg(r));
            e->setGeometry(s.left, 185 + 19 * r, s.width, 19);
            e->setMaxLength(s.maxLen);
            SetInfoBk(e);
            (*s.edits)[static_cast<std::size_t>(r)] = e;
        }
    for (auto* lanes : {&HeimScheibennrEdit, &GastScheibennrEdit})
        for (QLineEdit* e : *lanes) FilterInput(e, EditStrNrKeyPress);
    // Tab walks each row across pass number, name and lane, home team first.
    QWidget* vorher = EditGastmannschaft;
    for (const auto* team : {&HeimPassnrEdit, &GastPassnrEdit}) {
        const bool heim = team == &HeimPassnrEdit;
        for (int r = 0; r < kAufstellungZeilen; ++r) {
            for (QLineEdit* e : {(heim ? HeimPassnrEdit : GastPassnrEdit)[r], (heim ? HeimNameEdit : GastNameEdit)[r],
                                 (heim ? HeimScheibennrEdit : GastScheibennrEdit)[r]}) {
                setTabOrder(vorher, e);
                vorher = e;
            }
        }
    }
}

void TPelkMannschaftsaufstellungDlg::LayoutAufstellungZeilen(int n)
{
    for (bool heim : {true, false}) {
        int y = 185;
        for (int r = 0; r < kAufstellungZeilen; ++r) {
            QLineEdit* p = (heim ? HeimPassnrEdit : GastPassnrEdit)[r];
            QLineEdit* nm = (heim ? HeimNameEdit : GastNameEdit)[r];
            QLineEdit* s = (heim ? HeimScheibennrEdit : GastScheibennrEdit)[r];
            for (QLineEdit* e : {p, nm, s}) e->move(e->x(), y);
            p->setMaxLength(10);
            y += s->height();
            if (r == n - 1) y += 5;
        }
    }
}

// ---- opening and closing -----------------------------------------------------------------

int TPelkMannschaftsaufstellungDlg::Execute(int mannschaftIndex)
{
    ShowMannschaftsaufstellung(mannschaftIndex);
    return result();
}

void TPelkMannschaftsaufstellungDlg::ShowMannschaftsaufstellung(int tindex)
{
    // -1 names no line-up: nothing to open, nothing that a save could write under it.
    if (tindex == -1) return;
    Tindex = tindex;
    exec();
}

void TPelkMannschaftsaufstellungDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) m_maus->Beobachten(true);
    // The line-up sheet is printed by the print functions; until they exist the command is off.
    DruckenF81->setEnabled(static_cast<bool>(g_druckHandler));
    if (!e->spontaneous()) FormShow();
}

void TPelkMannschaftsaufstellungDlg::FormShow()
{
    m_feld = nullptr;
    m_pruefungen.clear();
    setWindowTitle(AnsiString::Format("Mannschaftsaufstellung %s Saison %s", Konfigdaten.Gauname.c_str(),
                                      Konfigdaten.Saisonname.c_str())
                       .ToQString());
    {
        const QSignalBlocker b(ComboBoxDisz);
        ComboBoxDisz->clear();
        for (const Disziplin& d : LoadDisziplinen()) ComboBoxDisz->addItem(Q(d.Bezeichnung), static_cast<int>(d.Nr));
        const int pos = ComboBoxDisz->findData(static_cast<int>(Konfigdaten.AktDisziplinIndex));
        ComboBoxDisz->setCurrentIndex(pos >= 0 ? pos : (ComboBoxDisz->count() > 0 ? 0 : -1));
    }
    ComboBoxDisz->setFocus();
    if (Tindex < -1) NewMannschaftsaufstellung(GewaehlteDisziplin());
    else LoadMannschaftsaufstellung(Tindex);
}

void TPelkMannschaftsaufstellungDlg::FormClose()
{
    const bool offen = PelkSchuetzenAnzeigenDlg && PelkSchuetzenAnzeigenDlg->isVisible();
    Konfigdaten.SchuetzenAnzeigeOffen = offen ? 1 : 0;
    if (PelkSchuetzenAnzeigenDlg) PelkSchuetzenAnzeigenDlg->hide();
}

void TPelkMannschaftsaufstellungDlg::done(int r)
{
    m_maus->Beobachten(false);
    FormClose();
    QDialog::done(r);
}

int TPelkMannschaftsaufstellungDlg::GewaehlteDisziplin() const
{
    const int pos = ComboBoxDisz->currentIndex();
    return pos >= 0 ? ComboBoxDisz->itemData(pos).toInt() : m_ladeDisziplin;
}

void TPelkMannschaftsaufstellungDlg::SetModus(bool wkl)
{
    m_wklModus = wkl;
    {
        const QSignalBlocker b1(ComboBoxKlasse), b2(ComboBoxWettkampfnr);
        ComboBoxKlasse->setEditable(!wkl);
        ComboBoxWettkampfnr->setEditable(!wkl);
        if (!wkl) {
            ComboBoxKlasse->clear();
            ComboBoxWettkampfnr->clear();
            ComboBoxKlasse->setEditText(QString());
            ComboBoxWettkampfnr->setEditText(QString());
        }
    }
    if (!wkl) {
        ConnectEditableCombos();
        const QSignalBlocker b(ListBoxPaarungen);
        ListBoxPaarungen->clear();
        Paarungen.clear();
    }
    EditWettkampfdatum->setReadOnly(wkl);
    EditHeimmannschaft->setReadOnly(wkl);
    EditGastmannschaft->setReadOnly(wkl);
    ListBoxPaarungen->setVisible(wkl);
    SchtzenanzeigenF51->setVisible(wkl);
    if (!wkl && PelkSchuetzenAnzeigenDlg && PelkSchuetzenAnzeigenDlg->isVisible()) PelkSchuetzenAnzeigenDlg->hide();
}

void TPelkMannschaftsaufstellungDlg::ConnectEditableCombos()
{
    // The line edits exist only while the boxes are editable (manual mode).
    if (QLineEdit* le = ComboBoxKlasse->lineEdit()) {
        SetInfoBk(le);
        le->removeEventFilter(this);
        le->installEventFilter(this);
        connect(le, &QLineEdit::textEdited, this, &TPelkMannschaftsaufstellungDlg::ComboBoxKlasseChange,
                Qt::UniqueConnection);
    }
    if (QLineEdit* le = ComboBoxWettkampfnr->lineEdit()) {
        SetInfoBk(le);
        SetDigitsOnly(le);
        le->removeEventFilter(this);
        le->installEventFilter(this);
    }
    // The edits are made after the other controls and stand at the end of the focus chain, where
    // Shift+Tab stops at them and jumps to their boxes. Each goes right behind its box (setTabOrder
    // only moves it while it is no focus proxy of the box).
    for (QComboBox* cb : {ComboBoxKlasse, ComboBoxWettkampfnr})
        if (QLineEdit* le = cb->lineEdit(); le && cb->nextInFocusChain() != le) {
            le->setFocusProxy(nullptr);
            setTabOrder(cb, le);
            le->setFocusProxy(cb);
        }
}

void TPelkMannschaftsaufstellungDlg::NewMannschaftsaufstellung(int disc)
{
    m_ladeDisziplin = disc;
    const QDate heute = services::today();
    const QString heuteText = AnsiString::Format("%d.%d.%4d", heute.day(), heute.month(), heute.year()).ToQString();
    const bool wkl = CheckWklDisziplin(disc) > 0;

    int klassenPos = 0, matchPos = 0;
    if (const auto v = Disziplin::Load(VereinDb, disc)) {
        (v->Mschsortflag >= 1 ? RadioButton1 : RadioButton2)->setChecked(true);
        const int mschstaerke = static_cast<int>(v->Mschstaerke);
        SetTextStill(EditMschstaerke, QString::number(mschstaerke));
        LayoutAufstellungZeilen(mschstaerke);
        klassenPos = static_cast<int>(v->Mklindex);
        matchPos = static_cast<int>(v->Kampfindex);
    }

    SetModus(wkl);
    if (wkl) {
        FillKlassen(disc, klassenPos, true);
        TakeKlasse(disc, matchPos, 0);
    } else {
        SetTextStill(EditWettkampfdatum, heuteText);
        SetTextStill(EditHeimmannschaft, AnsiString::Format("%s I", Konfigdaten.Vereinsname.c_str()).ToQString());
        SetTextStill(EditGastmannschaft, "Gastmannschaft");
        ComboBoxKlasse->setFocus();
        Intdat.AktVereinsnummer = 0;
    }
    ClearGrid();
    LoadMschvorgabe(disc);
}

void TPelkMannschaftsaufstellungDlg::LoadMschvorgabe(int disc)
{
    ClearGrid();
    m_vorgabeName = EditHeimmannschaft->text();
    const AufstellungTeam team = ::LoadMschvorgabe(disc, A(EditHeimmannschaft->text()));
    for (int r = 0; r < kAufstellungZeilen; ++r) {
        SetTextStill(HeimPassnrEdit[r], Q(team[r].Passnr));
        SetTextStill(HeimNameEdit[r], Q(team[r].Sname));
    }
}

void TPelkMannschaftsaufstellungDlg::LoadMannschaftsaufstellung(int tindex)
{
    Aufstellung a;
    const bool gefunden = ::LoadMannschaftsaufstellung(tindex, a);
    if (gefunden) {
        m_ladeDisziplin = a.Diszindex;
        {
            const QSignalBlocker b(ComboBoxDisz);
            ComboBoxDisz->setCurrentIndex(ComboBoxDisz->findData(a.Diszindex));
        }
        SetModus(a.WklModus);
        if (!a.WklModus) {
            const QSignalBlocker b1(ComboBoxKlasse), b2(ComboBoxWettkampfnr);
            ComboBoxKlasse->setEditText(Q(a.Mklname));
            ComboBoxWettkampfnr->setEditText(Q(a.Dgnr));
            Intdat.AktVereinsnummer = 0;
        } else {
            const int disc = a.Diszindex;
            FillKlassen(disc, a.Mklindex, false);
            TakeKlasse(disc, a.Dgindex, a.Paarindex);
        }
        SetTextStill(EditWettkampfdatum, Q(a.Dgtermin));
        SetTextStill(EditMschstaerke, Q(a.Mschstaerke));
        SetTextStill(EditHeimmannschaft, Q(a.Mschnameheim));
        SetTextStill(EditGastmannschaft, Q(a.Mschnamegast));
        (a.Sortflag >= 1 ? RadioButton1 : RadioButton2)->setChecked(true);
        LayoutAufstellungZeilen(a.Mschstaerke.ToInt());
    }
    SetGridTeam(true, a.Heim);
    SetGridTeam(false, a.Gast);
    m_vorgabeName = EditHeimmannschaft->text();
}

// ---- leader-data look-ups ------------------------------------------------------------------

AnsiString TPelkMannschaftsaufstellungDlg::Klasse() const { return A(ComboBoxKlasse->currentText()); }

int TPelkMannschaftsaufstellungDlg::MatchPos() const { return ComboBoxWettkampfnr->currentIndex(); }

int TPelkMannschaftsaufstellungDlg::GewaehltePaarung() const
{
    const auto sel = ListBoxPaarungen->selectedItems();
    return sel.isEmpty() ? -1 : ListBoxPaarungen->row(sel.front());
}

void TPelkMannschaftsaufstellungDlg::FillKlassen(int disc, int klassenPos, bool negativAufErste)
{
    const QSignalBlocker b(ComboBoxKlasse);
    ComboBoxKlasse->clear();
    for (const AnsiString& k : LoadKlassen(disc)) ComboBoxKlasse->addItem(Q(k));
    if (negativAufErste && klassenPos < 0 && ComboBoxKlasse->count() > 0) klassenPos = 0;
    ComboBoxKlasse->setCurrentIndex(klassenPos >= 0 && klassenPos < ComboBoxKlasse->count() ? klassenPos : -1);
}

void TPelkMannschaftsaufstellungDlg::SelectMatch(int pos)
{
    const QSignalBlocker b(ComboBoxWettkampfnr);
    ComboBoxWettkampfnr->setCurrentIndex(pos >= 0 && pos < ComboBoxWettkampfnr->count() ? pos : -1);
}

void TPelkMannschaftsaufstellungDlg::GetAnzahlTermine(int disc, const AnsiString& cls)
{
    const QSignalBlocker b(ComboBoxWettkampfnr);
    ComboBoxWettkampfnr->clear();
    const int n = ::GetAnzahlTermine(disc, cls);
    for (int i = 1; i <= n; ++i) ComboBoxWettkampfnr->addItem(QString::number(i));
}

void TPelkMannschaftsaufstellungDlg::GetTermin(int disc, const AnsiString& cls, int match)
{
    SetTextStill(EditWettkampfdatum, Q(::GetTermin(disc, cls, match)));
}

void TPelkMannschaftsaufstellungDlg::LoadPaarungen(int disc, const AnsiString& cls, int match)
{
    const QSignalBlocker b(ListBoxPaarungen);
    ListBoxPaarungen->clear();
    Paarungen = ::LoadPaarungen(disc, cls, match);
    for (const _gegner& g : Paarungen) ListBoxPaarungen->addItem(Q(PaarungText(g)));
}

void TPelkMannschaftsaufstellungDlg::SelectPaarung(int line)
{
    const QSignalBlocker b(ListBoxPaarungen);
    if (line >= 0 && line < ListBoxPaarungen->count()) ListBoxPaarungen->setCurrentRow(line);
    else {
        ListBoxPaarungen->setCurrentRow(-1);
        ListBoxPaarungen->clearSelection();
    }
}

// Matches of the chosen class, the match at this position (a negative one becomes the first), then as TakeMatch.
void TPelkMannschaftsaufstellungDlg::TakeKlasse(int disc, int matchPos, int paarLine)
{
    GetAnzahlTermine(disc, Klasse());
    SelectMatch(matchPos < 0 && ComboBoxWettkampfnr->count() > 0 ? 0 : matchPos);
    TakeMatch(disc, paarLine);
}

// Date and pairings of the chosen class and match; the pairing at this line is taken.
void TPelkMannschaftsaufstellungDlg::TakeMatch(int disc, int paarLine)
{
    const AnsiString cls = Klasse();
    GetTermin(disc, cls, MatchPos());
    LoadPaarungen(disc, cls, MatchPos());
    SelectPaarung(paarLine);
    SetPaarung(disc, cls, MatchPos(), GewaehltePaarung());
}

void TPelkMannschaftsaufstellungDlg::SetPaarung(int disc, const AnsiString& cls, int match, int pairing)
{
    SetTextStill(EditHeimmannschaft, QString());
    SetTextStill(EditGastmannschaft, QString());
    const std::vector<_gegner> liste = ::LoadPaarungen(disc, cls, match);
    if (pairing >= 0 && pairing < static_cast<int>(liste.size())) {
        const _gegner& g = liste[static_cast<std::size_t>(pairing)];
        SetTextStill(EditHeimmannschaft, Q(GetMannschaftsname(g.Heimvrnr, g.Heimmschnr)));
        SetTextStill(EditGastmannschaft, Q(GetMannschaftsname(g.Gastvrnr, g.Gastmschnr)));
        Intdat.HeimVereinsnummer = g.Heimvrnr;
        Intdat.GastVereinsnummer = g.Gastvrnr;
        Intdat.AktVereinsnummer = g.Heimvrnr;
        HeimVereinAngezeigt = g.Heimvrnr;
        if (PelkSchuetzenAnzeigenDlg) {
            if (PelkSchuetzenAnzeigenDlg->isVisible()) PelkSchuetzenAnzeigenDlg->LoadSchuetzenListe(Intdat.AktVereinsnummer);
            else if (Konfigdaten.SchuetzenAnzeigeOffen) SchuetzenauswahlZeigen();
        }
    }
    ClearGrid();
    HeimPassnrEdit[0]->setFocus();
}

// ---- selection events ----------------------------------------------------------------------

void TPelkMannschaftsaufstellungDlg::ComboBoxDiszChange() { NewMannschaftsaufstellung(GewaehlteDisziplin()); }

void TPelkMannschaftsaufstellungDlg::ComboBoxKlasseChange()
{
    const int disc = GewaehlteDisziplin();
    if (m_wklModus) {
        int p = MatchPos();
        GetAnzahlTermine(disc, Klasse());
        const int letzte = ComboBoxWettkampfnr->count() - 1;
        // The match position stays within the new class's matches.
        if (p > letzte) p = letzte;
        if (p < 0 && letzte >= 0) p = 0;
        SelectMatch(p);
        TakeMatch(disc, 0);
        LoadMschvorgabe(disc);
    } else {
        LoadMschvorgabeWennNeu();
    }
}

void TPelkMannschaftsaufstellungDlg::ComboBoxWettkampfnrChange()
{
    if (!m_wklModus) return;
    const int disc = GewaehlteDisziplin();
    TakeMatch(disc, 0);
    LoadMschvorgabe(disc);
}

void TPelkMannschaftsaufstellungDlg::ListBoxPaarungenClick()
{
    const int disc = GewaehlteDisziplin();
    SetPaarung(disc, Klasse(), MatchPos(), GewaehltePaarung());
    LoadMschvorgabe(disc);
}

// By hand the rows are refilled from the defaults of a new home team name only: typing the class
// or passing through the name fields must not wipe the shooters already entered.
void TPelkMannschaftsaufstellungDlg::LoadMschvorgabeWennNeu()
{
    if (EditHeimmannschaft->text() != m_vorgabeName) LoadMschvorgabe(GewaehlteDisziplin());
}

void TPelkMannschaftsaufstellungDlg::EditHeimmannschaftExit()
{
    if (!m_wklModus) LoadMschvorgabeWennNeu();
}

void TPelkMannschaftsaufstellungDlg::EditGastmannschaftExit() { EditHeimmannschaftExit(); }

// ---- entry grid --------------------------------------------------------------------------

bool TPelkMannschaftsaufstellungDlg::FindZeile(const QWidget* w, int& row, bool& heim) const
{
    for (int r = 0; r < kAufstellungZeilen; ++r) {
        if (w == HeimPassnrEdit[r] || w == HeimNameEdit[r] || w == HeimScheibennrEdit[r]) {
            row = r;
            heim = true;
            return true;
        }
        if (w == GastPassnrEdit[r] || w == GastNameEdit[r] || w == GastScheibennrEdit[r]) {
            row = r;
            heim = false;
            return true;
        }
    }
    return false;
}

bool TPelkMannschaftsaufstellungDlg::IstPassnrEdit(const QLineEdit* e) const
{
    int r;
    bool heim;
    return e && FindZeile(e, r, heim) && (heim ? HeimPassnrEdit : GastPassnrEdit)[r] == e;
}

bool TPelkMannschaftsaufstellungDlg::IstScheibennrEdit(const QLineEdit* e) const
{
    int r;
    bool heim;
    return e && FindZeile(e, r, heim) && (heim ? HeimScheibennrEdit : GastScheibennrEdit)[r] == e;
}

void TPelkMannschaftsaufstellungDlg::ClearGrid()
{
    for (auto* arr : {&HeimPassnrEdit, &HeimNameEdit, &HeimScheibennrEdit, &GastPassnrEdit, &GastNameEdit, &GastScheibennrEdit})
        for (QLineEdit* e : *arr) SetTextStill(e, QString());
}

void TPelkMannschaftsaufstellungDlg::SetGridTeam(bool heim, const AufstellungTeam& team)
{
    for (int r = 0; r < kAufstellungZeilen; ++r) {
        SetTextStill((heim ? HeimPassnrEdit : GastPassnrEdit)[r], Q(team[r].Passnr));
        SetTextStill((heim ? HeimNameEdit : GastNameEdit)[r], Q(team[r].Sname));
        SetTextStill((heim ? HeimScheibennrEdit : GastScheibennrEdit)[r], Q(team[r].Streifennr));
    }
}

// Entering a row of one side hands that side's club to the picker when it is not listed yet.
void TPelkMannschaftsaufstellungDlg::OnTeamFocus(QLineEdit* edit, int verein, int& angezeigt, int& andereAngezeigt)
{
    AktZeilenEdit = edit;
    if (verein != angezeigt) {
        if (PelkSchuetzenAnzeigenDlg) PelkSchuetzenAnzeigenDlg->LoadSchuetzenListe(verein);
        angezeigt = verein;
        Intdat.AktVereinsnummer = verein;
    }
    andereAngezeigt = 0;
}

void TPelkMannschaftsaufstellungDlg::OnHeimFocus(QLineEdit* edit)
{
    OnTeamFocus(edit, Intdat.HeimVereinsnummer, HeimVereinAngezeigt, GastVereinAngezeigt);
}

void TPelkMannschaftsaufstellungDlg::OnGastFocus(QLineEdit* edit)
{
    OnTeamFocus(edit, Intdat.GastVereinsnummer, GastVereinAngezeigt, HeimVereinAngezeigt);
}

namespace {
// The same text in another edit of the column, on either side.
bool Doppelt(const QLineEdit* edit, const std::array<QLineEdit*, kAufstellungZeilen>& a,
             const std::array<QLineEdit*, kAufstellungZeilen>& b)
{
    const QString t = edit->text();
    for (const auto* arr : {&a, &b})
        for (const QLineEdit* e : *arr)
            if (e != edit && e->text() == t) return true;
    return false;
}
}

bool TPelkMannschaftsaufstellungDlg::SnameHolen(QLineEdit* edit, bool vorwaerts)
{
    int r;
    bool heim;
    if (!FindZeile(edit, r, heim)) return true;
    const QString t = edit->text();
    if (!t.isEmpty() && Doppelt(edit, HeimPassnrEdit, GastPassnrEdit)) {
        ShowMessageBox(AnsiString::Format("Passnr. %s bereits vorhanden!", A(t).c_str()), "Info", MB_OK | MB_ICONINFORMATION);
        edit->setFocus();
        return false;
    }
    QLineEdit* name = (heim ? HeimNameEdit : GastNameEdit)[r];
    if (const auto gefunden = GetSchuetzenname(A(t).ToInt64())) {
        SetTextStill(name, Q(*gefunden));
        // Only Tab and Enter go on to the lane: Shift+Tab and a click go where the user went.
        if (vorwaerts) (heim ? HeimScheibennrEdit : GastScheibennrEdit)[r]->setFocus();
    } else if (m_wklModus && edit->isModified() && !name->isModified()) {
        // A name the program put there belonged to the pass number typed over and must not be saved
        // with another; one the user typed stays (a substitute the leader data do not know yet).
        SetTextStill(name, QString());
    }
    edit->setModified(false);
    return true;
}

bool TPelkMannschaftsaufstellungDlg::StrNrDoppeltest(QLineEdit* edit)
{
    const QString t = edit->text();
    if (t.isEmpty() || !Doppelt(edit, HeimScheibennrEdit, GastScheibennrEdit)) return true;
    ShowMessageBox(AnsiString::Format("Streifennr. %s bereits vorhanden!", A(t).c_str()), "Info", MB_OK | MB_ICONINFORMATION);
    edit->setFocus();
    return false;
}

void TPelkMannschaftsaufstellungDlg::EditMschstaerkeExit()
{
    const AnsiString t = A(EditMschstaerke->text());
    int64_t n = 0;
    if (!parseInt64(t.str(), n)) {
        ShowExceptionBox(AnsiString::Format("'%s' ist kein g\xfcltiger Integerwert", t.c_str()));
        return;
    }
    n = std::clamp<int64_t>(n, 1, 15);
    SetTextStill(EditMschstaerke, QString::number(n));
    LayoutAufstellungZeilen(static_cast<int>(n));
}

void TPelkMannschaftsaufstellungDlg::InsertSchuetze(int64_t passnr, bool naechsteZeile)
{
    int r;
    bool heim;
    if (!FindZeile(AktZeilenEdit, r, heim)) return;
    SetTextStill((heim ? HeimPassnrEdit : GastPassnrEdit)[r], QString::number(passnr));
    if (const auto name = GetSchuetzenname(passnr)) SetTextStill((heim ? HeimNameEdit : GastNameEdit)[r], Q(*name));
    QLineEdit* ziel = naechsteZeile && r + 1 < kAufstellungZeilen ? (heim ? HeimPassnrEdit : GastPassnrEdit)[r + 1]
                                                                 : (heim ? HeimScheibennrEdit : GastScheibennrEdit)[r];
    activateWindow();
    ziel->setFocus();
    // The field gets its focus event only once the dialog is active again; until then the next
    // shooter already goes where the focus now stands.
    AktZeilenEdit = ziel;
    if (m_markierteZeile >= 0) ZielZeileMarkieren(true);
}

void TPelkMannschaftsaufstellungDlg::ZielZeileMarkieren(bool an)
{
    int r = -1;
    bool heim = true;
    if (!an || !FindZeile(AktZeilenEdit, r, heim)) r = -1;
    if (r == m_markierteZeile && (r < 0 || heim == m_markiertHeim)) return;
    auto zeile = [this](int z, bool h) {
        return std::array<QLineEdit*, 3>{(h ? HeimPassnrEdit : GastPassnrEdit)[z], (h ? HeimNameEdit : GastNameEdit)[z],
                                         (h ? HeimScheibennrEdit : GastScheibennrEdit)[z]};
    };
    if (m_markierteZeile >= 0)
        for (QLineEdit* e : zeile(m_markierteZeile, m_markiertHeim)) SetInfoBk(e);
    m_markierteZeile = r;
    m_markiertHeim = heim;
    // The grey of the current field elsewhere in the program.
    if (r >= 0)
        for (QLineEdit* e : zeile(r, heim)) SetBase(e, QColor(0xB0, 0xB0, 0xB0));
}

Aufstellung TPelkMannschaftsaufstellungDlg::Aktuell() const
{
    Aufstellung a;
    a.Diszindex = GewaehlteDisziplin();
    a.WklModus = m_wklModus;
    a.Mklname = Klasse();
    a.Mklindex = m_wklModus ? ComboBoxKlasse->currentIndex() : -1;
    a.Dgindex = m_wklModus ? ComboBoxWettkampfnr->currentIndex() : -1;
    a.Dgnr = A(ComboBoxWettkampfnr->currentText());
    a.Dgtermin = A(EditWettkampfdatum->text());
    a.Paarindex = m_wklModus ? GewaehltePaarung() : -1;
    a.Paarung = PaarungFuerSpeichern(Paarungen, a.Paarindex);
    a.Sortflag = RadioButton1->isChecked() ? 1 : 0;
    a.Mschstaerke = A(EditMschstaerke->text());
    a.Mschnameheim = A(EditHeimmannschaft->text());
    a.Mschnamegast = A(EditGastmannschaft->text());
    for (int r = 0; r < kAufstellungZeilen; ++r) {
        a.Heim[r] = {A(HeimPassnrEdit[r]->text()), A(HeimNameEdit[r]->text()), A(HeimScheibennrEdit[r]->text())};
        a.Gast[r] = {A(GastPassnrEdit[r]->text()), A(GastNameEdit[r]->text()), A(GastScheibennrEdit[r]->text())};
    }
    return a;
}

// ---- commands -----------------------------------------------------------------------------

void TPelkMannschaftsaufstellungDlg::Beenden1Click() { reject(); }

void TPelkMannschaftsaufstellungDlg::SpeichernF21Click()
{
    if (!EingabeAbschliessen()) return;
    const SpeicherStatus st = SaveMannschaftsaufstellung(Aktuell(), Tindex);
    if (st.ergebnis == SpeicherErgebnis::Doppelt) {
        const Doppelung& d = *st.doppelt;
        ShowMessageBox(d.Meldung(), "Info", MB_OK | MB_ICONINFORMATION);
        const auto& spalte = d.art == Doppelung::Streifen ? (d.heim ? HeimScheibennrEdit : GastScheibennrEdit)
                                                          : (d.heim ? HeimPassnrEdit : GastPassnrEdit);
        spalte[static_cast<std::size_t>(d.zeile)]->setFocus();
        return;
    }
    // A failed write has shown its error and changed nothing: the entries stay for another try.
    if (st.ergebnis != SpeicherErgebnis::Gespeichert) return;
    Tindex = st.Tindex;
    KonfigurationSichern();
    accept();
}

// The command takes the keyboard into the picker, where Enter hands the shooter over and Esc hides
// it. The dialog's keys work in its tool window too: F5 there brings the keyboard back.
void TPelkMannschaftsaufstellungDlg::SchtzenanzeigenF51Click()
{
    if (!m_wklModus || !PelkSchuetzenAnzeigenDlg) return;
    if (PelkSchuetzenAnzeigenDlg->isVisible() && PelkSchuetzenAnzeigenDlg->isActiveWindow()) activateWindow();
    else PelkSchuetzenAnzeigenDlg->TastaturHolen();
}

// While the dialog is being shown (its opening takes a pairing), it is not modal yet: a window
// shown then is blocked by the modal window that opened the dialog, the list of stored line-ups,
// and stays blocked when the dialog turns modal. So the picker follows once the dialog stands.
void TPelkMannschaftsaufstellungDlg::SchuetzenauswahlZeigen()
{
    if (m_oeffnet) m_auswahlZeigen = true;
    else if (PelkSchuetzenAnzeigenDlg) PelkSchuetzenAnzeigenDlg->Anzeigen();
}

void TPelkMannschaftsaufstellungDlg::setVisible(bool visible)
{
    m_auswahlZeigen = false;
    m_oeffnet = visible && !isVisible();
    QDialog::setVisible(visible);
    m_oeffnet = false;
    if (std::exchange(m_auswahlZeigen, false) && isVisible() && PelkSchuetzenAnzeigenDlg) {
        PelkSchuetzenAnzeigenDlg->Anzeigen();
        activateWindow();  // the typing goes on in the dialog, the picker stands beside it
    }
}

void TPelkMannschaftsaufstellungDlg::DruckenF81Click()
{
    if (g_druckHandler && EingabeAbschliessen()) g_druckHandler(this, Aktuell());
}

void TPelkMannschaftsaufstellungDlg::HilfeF11Click() { ShowHelpTopic(this, "PelkMschAufstlg.html"); }

// ---- keys and focus -----------------------------------------------------------------------

// Checks of a field left, which may show a message or move the focus, run once the focus change
// is complete and, when a click moved the focus, once the click is done: the control clicked
// gets its click.
void TPelkMannschaftsaufstellungDlg::PruefungVormerken(std::function<bool()> pruefung)
{
    m_pruefungen.push_back(std::move(pruefung));
    QTimer::singleShot(0, this, [this] { PruefungenAusfuehren(false); });
}

bool TPelkMannschaftsaufstellungDlg::PruefungenAusfuehren(bool sofort)
{
    if (!isVisible()) {
        m_pruefungen.clear();
        return true;
    }
    if (!sofort && m_maus->Gedrueckt()) {
        m_maus->NachDemLoslassen([this] { PruefungenAusfuehren(false); });
        return true;
    }
    // A check's message runs a loop of its own; the checks still waiting run after it, in order.
    if (m_pruefungLaeuft && !sofort) return true;
    const bool vorher = std::exchange(m_pruefungLaeuft, true);
    bool ok = true;
    while (!m_pruefungen.empty()) {
        const std::function<bool()> pruefung = std::move(m_pruefungen.front());
        m_pruefungen.erase(m_pruefungen.begin());
        ok = pruefung() && ok;
    }
    m_pruefungLaeuft = vorher;
    return ok;
}

// The field that has the dialog's focus changes, however the focus came: by Tab or Enter, by a
// click, or by a click into the dialog while another window (the picker) was active, where the
// focus arrives only with the window's activation. Activation alone, or a list closing, leaves
// the field as it was.
void TPelkMannschaftsaufstellungDlg::FeldWechsel(QWidget* neu, Qt::FocusReason grund)
{
    QWidget* alt = m_feld;
    if (neu == alt) return;
    m_feld = neu;
    // A field that a check of the field left hands the focus on from was never really entered.
    if (alt && !m_pruefungLaeuft) FeldVerlassen(alt, grund == Qt::TabFocusReason);
    AktZeilenEdit = neu;
    auto* edit = qobject_cast<QLineEdit*>(neu);
    int r;
    bool heim;
    if (edit && FindZeile(edit, r, heim)) {
        if (heim) OnHeimFocus(edit);
        else OnGastFocus(edit);
    }
}

void TPelkMannschaftsaufstellungDlg::FeldVerlassen(QWidget* feld, bool vorwaerts)
{
    auto* edit = qobject_cast<QLineEdit*>(feld);
    if (IstPassnrEdit(edit)) {
        AktZeilenEdit = edit;  // left before the next field is entered, as the user moved
        PruefungVormerken([this, edit, vorwaerts] { return SnameHolen(edit, vorwaerts); });
    } else if (IstScheibennrEdit(edit)) {
        AktZeilenEdit = edit;
        PruefungVormerken([this, edit] { return StrNrDoppeltest(edit); });
    } else if (feld == EditMschstaerke || feld == EditHeimmannschaft || feld == EditGastmannschaft) {
        PruefungVormerken([this, feld] {
            if (feld == EditMschstaerke) EditMschstaerkeExit();
            else if (feld == EditHeimmannschaft) EditHeimmannschaftExit();
            else EditGastmannschaftExit();
            return true;
        });
    }
}

// Before the line-up is saved or printed: the fields left are checked now, and a pass number that
// still has the focus is looked up as leaving it would, so that no name stays with a number typed
// over. False when a check refused an entry (it has said so and shows the field).
bool TPelkMannschaftsaufstellungDlg::EingabeAbschliessen()
{
    if (!isVisible()) return true;
    if (QWidget* f = focusWidget(); f && m_client->isAncestorOf(f)) FeldWechsel(f, Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(m_feld.data()); IstPassnrEdit(edit))
        m_pruefungen.push_back([this, edit] { return SnameHolen(edit, false); });
    return PruefungenAusfuehren(true);
}

void TPelkMannschaftsaufstellungDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        Beenden1Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TPelkMannschaftsaufstellungDlg::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        // Fields of the dialog only: a drop-down list is a window of its own.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this)
            FeldWechsel(w, static_cast<QFocusEvent*>(e)->reason());
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, e);
}
