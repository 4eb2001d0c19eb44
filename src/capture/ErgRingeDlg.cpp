#include "ErgRingeDlg.h"

#include "ErgNameDlg.h"
#include "PelkRingEditDlg.h"
#include "Ringwert.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "DisagSchuss.h"
#include "platform/Help.h"
#include "platform/InputFilter.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/Services.h"
#include "platform/TextFit.h"
#include "platform/Wartezeit.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWindow>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>

TErgRingeDlg* ErgRingeDlg = nullptr;

namespace {
constexpr int kRingFelder = 100;
constexpr int kSerienFelder = 8;
constexpr int kFeldHoehe = 28;
constexpr int kClientHoehe = 553;

QFrame* bevel(QWidget* parent, int x, int y, int w, int h)
{
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    f->setGeometry(x, y, w, h);
    return f;
}

// The window's own size: the texts of the form fit their places only at 8 points.
constexpr int kFormPunkte = 8;

QFont fett(int punkte = kFormPunkte)
{
    QFont f = QApplication::font();
    f.setPointSize(punkte);
    f.setBold(true);
    return f;
}

// The field's 12-point bold font, made smaller only as far as the widest text the field shows
// would not fit its width (fonts with wide digits would cut "109.0" off).
QFont passendeSchrift(const QLineEdit* e, const QString& muster)
{
    QFont f = fett(12);
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    // Inside the frame, less the line edit's own margin of 2 pixels on both sides and the cursor.
    const int platz = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 2 * 2 - 1;
    int px = QFontInfo(f).pixelSize();
    while (px > 8 && QFontMetrics(f).horizontalAdvance(muster) > platz) f.setPixelSize(--px);
    return f;
}

// Blocks a widget's signals while code fills it.
template <class W>
struct Still {
    QSignalBlocker b;
    explicit Still(W* w) : b(w) {}
};
}

QColor TErgRingeDlg::InfoFarbe() { return QApplication::palette().color(QPalette::ToolTipBase); }

TErgRingeDlg::TErgRingeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("ErgRingeDlg");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle("Ergebniseingabe");

    MainMenu1 = new QMenuBar(this);
    BeendenESC1 = MainMenu1->addAction("Beenden ESC");
    BeendenESC1->setToolTip("Ergebniseingabe beenden (ESC)");
    BeendenESC1->setStatusTip("Ergebniseingabe beenden (ESC)");
    Awm = MainMenu1->addMenu("Disag");
    Info = Awm->addAction("Info");
    Info->setShortcut(QKeySequence(Qt::Key_F2));
    ResetF10 = Awm->addAction("Reset");
    ResetF10->setShortcut(QKeySequence(Qt::Key_F10));
    HilfeF11 = MainMenu1->addAction("Hilfe F1");
    HilfeF11->setShortcut(QKeySequence(Qt::Key_F1));
    HilfeF11->setShortcutContext(Qt::WindowShortcut);
    addAction(HilfeF11);
    addAction(Info);
    addAction(ResetF10);
    connect(BeendenESC1, &QAction::triggered, this, [this] { BeendenESC1Click(); });
    connect(Info, &QAction::triggered, this, [this] { InfoClick(); });
    connect(ResetF10, &QAction::triggered, this, [this] { ResetF10Click(); });
    connect(HilfeF11, &QAction::triggered, this, [this] { HilfeF11Click(); });

    auto* c = new QWidget(this);
    c->setObjectName("Client");
    {
        QFont f = QApplication::font();
        f.setPointSize(kFormPunkte);
        c->setFont(f);
    }
    const int menuHoehe = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, 330, menuHoehe);
    c->setGeometry(0, menuHoehe, 330, kClientHoehe);

    ComboBoxGegner = new QComboBox(c);
    ComboBoxGegner->setObjectName("ComboBoxGegner");
    ComboBoxGegner->setGeometry(2, 4, 318, 24);
    ComboBoxGegner->setFont(fett());
    ComboBoxGegner->setMaxVisibleItems(30);
    FitDropDown(ComboBoxGegner);
    Bevel2 = bevel(c, 2, 28, 318, 45);
    Label2 = new QLabel(c);
    Label2->setObjectName("Label2");
    Label2->setGeometry(4, 31, 312, 41);
    Label2->setFont(fett());
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Bevel1 = bevel(c, 2, 76, 151, 21);
    LabelPnr = new QLabel(c);
    LabelPnr->setObjectName("LabelPnr");
    LabelPnr->setGeometry(6, 80, 145, 13);
    LabelPnr->setFont(fett());
    Label1 = new QLabel("Str.Nr.", c);
    Label1->setObjectName("Label1");
    Label1->move(159, 80);
    Label1->adjustSize();
    ComboBoxStreifennr = new QComboBox(c);
    ComboBoxStreifennr->setObjectName("ComboBoxStreifennr");
    // The lane list starts right of its label, however wide the label's font makes it.
    const int streifenLinks = std::max(190, Label1->x() + Label1->width() + 3);
    ComboBoxStreifennr->setGeometry(streifenLinks, 76, 320 - streifenLinks, 22);
    ComboBoxStreifennr->setFont(fett());
    ComboBoxStreifennr->setMaxVisibleItems(30);
    for (QComboBox* cb : {ComboBoxGegner, ComboBoxStreifennr}) {
        QPalette p = cb->palette();
        p.setColor(QPalette::Base, InfoFarbe());
        p.setColor(QPalette::Button, InfoFarbe());
        cb->setPalette(p);
    }
    Bevel3 = bevel(c, 2, 100, 318, 338);
    Bevel4 = bevel(c, 2, 440, 318, 27);
    ButtonErgLoeschen = new QPushButton("Ergebnisse &L\xc3\xb6schen F6", c);
    ButtonErgLoeschen->setObjectName("ButtonErgLoeschen");
    ButtonErgLoeschen->setGeometry(6, 443, 153, 22);
    ButtonErgLoeschen->setAutoDefault(false);
    CheckBoxDrucker = new QCheckBox("Scheiben&drucker", c);
    CheckBoxDrucker->setObjectName("CheckBoxDrucker");
    CheckBoxDrucker->setLayoutDirection(Qt::RightToLeft);
    CheckBoxDrucker->adjustSize();
    CheckBoxDrucker->move(std::min(208, 316 - CheckBoxDrucker->width()), 445);
    CheckBoxDrucker->setChecked(true);
    GroupBox1 = new QGroupBox(QString::fromUtf8("Zus\xc3\xa4tzliche Anzeige"), c);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(2, 470, 163, 63);
    CheckBoxName = new QCheckBox("Name + Mannschaft", GroupBox1);
    CheckBoxName->setObjectName("CheckBoxName");
    CheckBoxName->setGeometry(16, 14, 145, 17);
    CheckBoxName->setFocusPolicy(Qt::ClickFocus);
    CheckBoxSchSpiegel = new QCheckBox("Scheibenspiegel", GroupBox1);
    CheckBoxSchSpiegel->setObjectName("CheckBoxSchSpiegel");
    CheckBoxSchSpiegel->setGeometry(16, 32, 145, 17);
    CheckBoxSchSpiegel->setFocusPolicy(Qt::ClickFocus);
    RadioGroupSchussbild = new QGroupBox("Scheibenspiegel", c);
    RadioGroupSchussbild->setObjectName("RadioGroupSchussbild");
    // A little wider than the form's 145 and left of it: "Schussbild 10er Serie" needs the room.
    RadioGroupSchussbild->setGeometry(169, 470, 151, 63);
    RadioSchussbildGesamt = new QRadioButton("Schussbild gesamt", RadioGroupSchussbild);
    RadioSchussbildGesamt->setGeometry(5, 16, 144, 17);
    RadioSchussbildSerie = new QRadioButton("Schussbild 10er Serie", RadioGroupSchussbild);
    RadioSchussbildSerie->setGeometry(5, 36, 144, 17);
    StackBelowTitle(GroupBox1, {CheckBoxName, CheckBoxSchSpiegel});
    StackBelowTitle(RadioGroupSchussbild, {RadioSchussbildGesamt, RadioSchussbildSerie});
    auto* radios = new QButtonGroup(this);
    radios->addButton(RadioSchussbildGesamt, 0);
    radios->addButton(RadioSchussbildSerie, 1);
    RadioSchussbildGesamt->setChecked(true);
    StatusBar1 = new QStatusBar(c);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, kClientHoehe - 20, 330, 20);
    QPalette sp = StatusBar1->palette();
    sp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    StatusBar1->setPalette(sp);
    StatusBar1->setAutoFillBackground(true);
    // At four series the window is at its narrowest: the longer texts take smaller letters.
    StatusPanel0 = new FitLabel("Scheibe einlegen!", StatusBar1);
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel0->setMinimumWidth(50);
    StatusBar1->addWidget(StatusPanel0, 1);
    MeldungAnlegen();

    connect(ComboBoxGegner, qOverload<int>(&QComboBox::activated), this, [this](int i) { ComboBoxGegnerChange(i); });
    connect(ComboBoxStreifennr, qOverload<int>(&QComboBox::activated), this, [this](int i) { ComboBoxStreifennrChange(i); });
    connect(ButtonErgLoeschen, &QPushButton::clicked, this, [this] { ButtonErgLoeschenClick(); });
    connect(CheckBoxName, &QCheckBox::clicked, this, [this] { CheckBoxNameClick(); });
    connect(CheckBoxSchSpiegel, &QCheckBox::clicked, this, [this] { CheckBoxSchSpiegelClick(); });
    connect(CheckBoxDrucker, &QCheckBox::clicked, this, [this] { CheckBoxDruckerClick(); });
    connect(radios, &QButtonGroup::idClicked, this, [this](int) { RadioGroupSchussbildClick(); });

    Streifennr = AnsiString();
    CreateRingEdits();
    setFixedSize(330, menuHoehe + kClientHoehe);
    PlaceAsStored(this, QRect(QPoint(Konfigdaten.FensterErgRinge.Left, Konfigdaten.FensterErgRinge.Top), size()));

    // Ending the program with the window open closes it first, so that its choices and place are kept.
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (isVisible()) close();
        });

    // The window sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // The lane model stores through the window and shows its texts there.
    Lane.Store = [this](const pelk32_schuss& sch, const pelk32_teiler* t) { return WriteSchuss(sch, t); };
    Lane.FieldChanged = [this](int i) { FeldZeigen(i); };

    m_maschinen = {MakeDisagSide(*this), MakeRikaSide(*this), MakeSamSide(*this)};
    MaschinenAnschliessen();
    MaschinenWarteschlange.SetHandler([this](const MaschinenDatensatz& d) { MaschinenDatensatzBehandeln(d); });
}

void TErgRingeDlg::CreateRingEdits()
{
    QWidget* c = findChild<QWidget*>("Client");
    auto feld = [&](int breite, bool nurLesen) {
        auto* e = new QLineEdit(c);
        e->setFont(fett(12));
        e->resize(breite, kFeldHoehe);
        e->setReadOnly(nurLesen);
        e->setCursor(Qt::IBeamCursor);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, InfoFarbe());
        e->setPalette(p);
        e->hide();
        // Typed, pasted or dropped: the same rule (the sum fields are read-only).
        FilterInput(e, [this](QChar z) { return EditRingeKeyPress(z); });
        return e;
    };
    m_feldFarben.assign(kRingFelder, InfoFarbe());
    for (int i = 0; i < kRingFelder; ++i) {
        RingEdits.push_back(feld(42, false));
        RingEdits.back()->setObjectName(QString("RingEdit%1").arg(i));
        connect(RingEdits.back(), &QLineEdit::textEdited, this, [this, i](const QString& t) {
            Lane.Type(i, AnsiString::FromQString(t));
            OhneFeldVergessen();
        });
    }
    for (int i = 0; i < kSerienFelder; ++i) {
        SerienEdits.push_back(feld(52, true));
        SerienEdits.back()->setObjectName(QString("SerienEdit%1").arg(i));
    }
    GesamtEdit = feld(52, true);
    GesamtEdit->setObjectName("GesamtEdit");
    for (QLineEdit* e : RingEdits) e->setFont(passendeSchrift(e, "10.9"));
    for (QLineEdit* e : SerienEdits) e->setFont(passendeSchrift(e, "000.0"));
    GesamtEdit->setFont(passendeSchrift(GesamtEdit, "000.0"));
    // Neighbouring series fields overlap by a few pixels: each lies over the next, so that the
    // right end of its text stays visible.
    for (auto it = SerienEdits.rbegin(); it != SerienEdits.rend(); ++it) (*it)->raise();
}

void TErgRingeDlg::LayoutRingEdits(int anzSerien)
{
    for (QLineEdit* e : RingEdits) e->hide();
    for (QLineEdit* e : SerienEdits) e->hide();
    GesamtEdit->hide();
    anzSerien = std::clamp(anzSerien, 0, kSerienFelder);
    const int maxLaenge = Zehntelflag ? 4 : 2;
    int x = 12, y = 105, unten = 105;
    for (int i = 0; i < anzSerien * 10; ++i) {
        QLineEdit* e = RingEdits[static_cast<std::size_t>(i)];
        e->setMaxLength(maxLaenge);
        e->move(x, y);
        e->show();
        y += e->height() + 1;
        if (i % 10 == 9) {
            unten = y;
            x += 49;
            y = 105;
        }
    }
    // The sum fields are read-only: a length limit would only cut the texts the window writes.
    for (int k = 0; k < anzSerien; ++k) {
        QLineEdit* e = SerienEdits[static_cast<std::size_t>(k)];
        e->move(12 + 49 * k - 5, unten + 8);
        e->show();
    }
    GesamtEdit->move(12 + 49 * anzSerien, unten + 8);
    GesamtEdit->show();
    const int breite = std::max(12 + 49 * anzSerien + 71, 330);
    setFixedWidth(breite);
    if (QWidget* c = findChild<QWidget*>("Client")) c->resize(breite, c->height());
    MainMenu1->resize(breite, MainMenu1->height());
    Bevel3->resize(breite - 14, Bevel3->height());
    FussAnordnen();
}

void TErgRingeDlg::ClearRingEdits()
{
    for (int i = 0; i < std::min(AnzSerien * 10, kRingFelder); ++i) RingEdits[static_cast<std::size_t>(i)]->clear();
    for (int k = 0; k < std::min(AnzSerien, kSerienFelder); ++k) SerienEdits[static_cast<std::size_t>(k)]->clear();
    GesamtEdit->clear();
}

QColor TErgRingeDlg::FeldFarbe(int i) const
{
    if (i < 0 || i >= kRingFelder) return InfoFarbe();
    return m_feldFarben[static_cast<std::size_t>(i)];
}

void TErgRingeDlg::SetFeldFarbe(int i, const QColor& c)
{
    if (i < 0 || i >= kRingFelder || m_feldFarben[static_cast<std::size_t>(i)] == c) return;
    m_feldFarben[static_cast<std::size_t>(i)] = c;
    QLineEdit* e = RingEdits[static_cast<std::size_t>(i)];
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

int TErgRingeDlg::RadioIndex() const { return RadioSchussbildSerie->isChecked() ? 1 : 0; }

bool TErgRingeDlg::FeldSichtbar(int i) const
{
    return i >= 0 && i < kRingFelder && !RingEdits[static_cast<std::size_t>(i)]->isHidden();
}

int TErgRingeDlg::FeldIndex(const QObject* o) const
{
    for (int i = 0; i < kRingFelder; ++i)
        if (RingEdits[static_cast<std::size_t>(i)] == o) return i;
    return -1;
}

void TErgRingeDlg::FokusAufFeld(int i)
{
    if (!FeldSichtbar(i)) return;
    // For a key of the user an entry, else the window's own move.
    const bool vorher = std::exchange(m_fensterFokus, !m_benutzerFokus);
    RingEdits[static_cast<std::size_t>(i)]->setFocus(Qt::OtherFocusReason);
    m_fensterFokus = vorher;
}

bool TErgRingeDlg::ImRaster(const QObject* o) const
{
    return FeldIndex(o) >= 0 || o == GesamtEdit || std::find(SerienEdits.begin(), SerienEdits.end(), o) != SerienEdits.end();
}

void TErgRingeDlg::FokusFuerMaschinenschuss(int i)
{
    // The user works in a list (open or not), a box or a menu: the shot is shown in its field,
    // the focus stays with the user.
    if (QApplication::activePopupWidget()) return;
    if (const QWidget* f = focusWidget(); f && f != this && !ImRaster(f)) return;
    FokusOhneEintritt(i);
}

void TErgRingeDlg::FokusOhneEintritt(int i)
{
    if (!FeldSichtbar(i)) return;
    QLineEdit* f = RingEdits[static_cast<std::size_t>(i)];
    if (f->hasFocus() || focusWidget() == f) return;
    // The user is typing there: the focus and the text stay; the value is stored as typed when
    // the user leaves the field.
    if (Lane.Typing(FeldIndex(focusWidget()))) return;
    m_maschinenFokus = true;
    f->setFocus(Qt::OtherFocusReason);
    m_maschinenFokus = false;
}

void TErgRingeDlg::FeldZeigen(int i)
{
    if (i < 0 || i >= kRingFelder) return;
    RingEdits[static_cast<std::size_t>(i)]->setText(Lane.At(i).Text.ToQString());
}

void TErgRingeDlg::GrauZeigen()
{
    for (int i = 0; i < kRingFelder; ++i) SetFeldFarbe(i, i == Lane.Grey ? AktFarbe() : InfoFarbe());
}

// ---- lists and lanes ----

void TErgRingeDlg::LoadGegnerListe()
{
    Still<QComboBox> still(ComboBoxGegner);
    ComboBoxGegner->clear();
    const SqlTable r = VereinDb.Query(
        "SELECT Diszindex, Mklname, Dgnr, Mschnameheim, Mschnamegast, Tindex FROM Mannschaft ORDER BY Tindex DESC;");
    for (int i = 0; i < r.RowCount(); ++i) {
        if (!Disziplin::Load(VereinDb, r.Int(i, 0))) continue;
        // The entry keeps its line-up, so a skipped line-up cannot shift the others.
        ComboBoxGegner->addItem(AnsiString::Format("%s - %s", r.Cell(i, 3).c_str(), r.Cell(i, 4).c_str()).ToQString(),
                                QVariant::fromValue<qlonglong>(r.Int(i, 5)));
    }
}

int32_t TErgRingeDlg::GetTindex(int n) const
{
    if (n < 0 || n >= ComboBoxGegner->count()) return -1;
    return static_cast<int32_t>(ComboBoxGegner->itemData(n).toLongLong());
}

void TErgRingeDlg::LoadStreifenListe(int32_t t)
{
    Still<QComboBox> still(ComboBoxStreifennr);
    const SqlTable r = VereinDb.Query(
        "SELECT Streifennr, Ergsumme FROM Ergebnisse WHERE Tindex = ? ORDER BY Streifennr DESC;", {SqlInt(t)});
    std::vector<std::pair<QString, QString>> eintraege;  // text, lane number
    for (int i = 0; i < r.RowCount(); ++i) {
        const AnsiString nr = r.Cell(i, 0);
        if (nr.IsEmpty()) continue;
        const AnsiString text = r.Int(i, 1) < 1 ? nr : AnsiString("* ") + nr;
        eintraege.emplace_back(text.ToQString(), nr.ToQString());
    }
    // The same lanes, only a mark changed (a shot was stored): the entries stay, so that an open
    // list keeps the line the user is on.
    bool gleich = static_cast<int>(eintraege.size()) == ComboBoxStreifennr->count();
    for (int i = 0; gleich && i < ComboBoxStreifennr->count(); ++i)
        gleich = ComboBoxStreifennr->itemData(i).toString() == eintraege[static_cast<std::size_t>(i)].second;
    if (gleich) {
        for (int i = 0; i < ComboBoxStreifennr->count(); ++i)
            if (ComboBoxStreifennr->itemText(i) != eintraege[static_cast<std::size_t>(i)].first)
                ComboBoxStreifennr->setItemText(i, eintraege[static_cast<std::size_t>(i)].first);
        return;
    }
    ComboBoxStreifennr->clear();
    for (const auto& [text, nr] : eintraege) ComboBoxStreifennr->addItem(text, nr);
}

void TErgRingeDlg::WaehleStreifen(int position)
{
    Still<QComboBox> still(ComboBoxStreifennr);
    const int n = ComboBoxStreifennr->count();
    if (n == 0) {
        Streifennr = AnsiString();
        return;
    }
    position = std::clamp(position, 0, n - 1);
    ComboBoxStreifennr->setCurrentIndex(position);
    Streifennr = AnsiString::FromQString(ComboBoxStreifennr->itemData(position).toString());
}

void TErgRingeDlg::LoadStreifen(int32_t t, const AnsiString& s)
{
    Label2->clear();
    const SqlTable m = VereinDb.Query(
        "SELECT Diszindex, Mklname, Dgnr, Dgtermin, Mschnameheim, Mschnamegast FROM Mannschaft WHERE Tindex = ?;",
        {SqlInt(t)});
    if (!m.Empty()) {
        DiszNr = static_cast<int32_t>(m.Int(0, 0));
        AnsiString bezeichnung;
        if (const auto d = Disziplin::Load(VereinDb, DiszNr)) {
            bezeichnung = d->Bezeichnung;
            // The window has room for eight series.
            AnzSerien = static_cast<int32_t>(std::clamp<int64_t>(d->AnzSerien, 0, kSerienFelder));
            SetzeNamensfenster(d->ShowNameFlag >= 1);
            const int64_t typ = d->Scheibentypindex;
            if (ErgScheibeDlg) {
                if (typ >= 0 && typ <= 2) ErgScheibeDlg->Scheibentyp = 0;
                else if (typ >= 3 && typ <= 6) ErgScheibeDlg->Scheibentyp = static_cast<int>(typ - 2);
            }
            MaschinenScheibentyp = static_cast<int32_t>(typ);
            {
                QSignalBlocker b1(RadioSchussbildGesamt), b2(RadioSchussbildSerie);
                (d->SchussbildFlag == 1 ? RadioSchussbildSerie : RadioSchussbildGesamt)->setChecked(true);
            }
            Zehntelflag = static_cast<int32_t>(d->Zehntelflag);
            SetzeSchSpiegel(d->ShowScheibeFlag >= 1);
            const SqlTable e = VereinDb.Query("SELECT Passnr, Sname FROM Ergebnisse WHERE Tindex = ? AND Streifennr = ?;",
                                              {SqlInt(t), SqlText(s)});
            if (!e.Empty()) LabelPnr->setText(AnsiString::Format("Passnr: %s", e.Cell(0, 0).c_str()).ToQString());
        }
        SetMaschineneinstellungen(DiszNr);
        if (ErgNameDlg && ErgNameDlg->isVisible()) ShowSchuetzenName(t, s);
        LayoutRingEdits(AnzSerien);
        Label2->setText(AnsiString::Format(" %s\n %s\n Wettkampf Nr. %d am %s", bezeichnung.c_str(), m.Cell(0, 1).c_str(),
                                           static_cast<int>(m.Int(0, 2)), m.Cell(0, 3).c_str())
                            .ToQString());
    }
    Tindex = t;
    Streifennr = s;
}

void TErgRingeDlg::SetMaschineneinstellungen(int32_t diszNr) { Maschine().Configure(diszNr); }

MachineSide& TErgRingeDlg::Familie(int maschTyp)
{
    // Below 1 the DISAG machine, as the configuration has always counted.
    return *m_maschinen[static_cast<std::size_t>(std::clamp(maschTyp, 0, 2))];
}

MachineSide& TErgRingeDlg::Maschine() { return Familie(Konfigdaten.MaschTyp); }

std::optional<int32_t> TErgRingeDlg::LoadSchuesse(int32_t t, const AnsiString& s)
{
    if (ErgScheibeDlg) ErgScheibeDlg->ClearSchussMarken();
    const int felder = std::min(AnzSerien * 10, kRingFelder);
    const std::vector<pelk32_schuss> zeilen = LeseSchuesse(VereinDb, t, s);
    // Each field keeps its own place on the picture; stored shots take theirs.
    if (ErgScheibeDlg)
        for (int i = 0; i < felder; ++i) ErgScheibeDlg->PutSchussMarke({0, 0, 0, i, 0});
    std::optional<int32_t> hoechster;
    for (const pelk32_schuss& sch : zeilen) {
        if (sch.Ergnr >= 0 && sch.Ergnr < felder && ErgScheibeDlg) ErgScheibeDlg->AddSchussMarke(sch);
        hoechster = hoechster ? std::max(*hoechster, sch.Ergnr) : sch.Ergnr;
    }
    Lane.Load(t, s, felder, Zehntelflag != 0, zeilen);
    GrauZeigen();
    CalcSerienSummen();
    return hoechster;
}

void TErgRingeDlg::CalcScheibenBereich(int index, int mode)
{
    const int n = ErgScheibeDlg ? static_cast<int>(ErgScheibeDlg->Schussliste.size()) : 0;
    if (mode == 1) {
        BereichVon = (index / 10) * 10;
        BereichBis = BereichVon + 9;
    } else {
        BereichVon = 0;
        BereichBis = n;
    }
    if (BereichBis > n) BereichBis = n - 1;
}

void TErgRingeDlg::ZeichneBereich(int index, int mode)
{
    if (!ErgScheibeDlg) return;
    ErgScheibeDlg->DrawScheibe();
    CalcScheibenBereich(index, mode);
    ErgScheibeDlg->DrawSchussMarken(BereichVon, BereichBis + 1);
}

void TErgRingeDlg::LadeStreifen()
{
    LoadStreifen(Tindex, Streifennr);
    LoadSchuesse(Tindex, Streifennr);
    ZeichneBereich(AktSchussIndex, RadioIndex());
    if (!FeldSichtbar(SchussIndex)) return;
    // The focus goes to the next shot's field, which marks the current shot as loaded.
    EditRingeEnter(RingEdits[static_cast<std::size_t>(SchussIndex)]);
    FokusOhneEintritt(SchussIndex);
}

void TErgRingeDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QWindow* fenster = windowHandle(); fenster && fenster != m_fenster) {
        m_fenster = fenster;
        m_fokusZuletzt = focusWidget();
        connect(fenster, &QWindow::focusObjectChanged, this, [this](QObject* o) { FokusOhneAktivierung(o); });
    }
    if (e->spontaneous()) return;
    m_schliesst = false;
    const int typ = std::clamp<int>(Konfigdaten.MaschTyp, 0, static_cast<int>(Intdat.Maschinennamen.size()) - 1);
    setWindowTitle(AnsiString::Format("Ergebniseingabe %s", Intdat.Maschinennamen[static_cast<std::size_t>(typ)].c_str())
                       .ToQString());
    Awm->setTitle(Konfigdaten.MaschTyp < 1 ? QString("Disag") : Intdat.Maschinennamen[static_cast<std::size_t>(typ)].ToQString());
    LoadGegnerListe();
    const int n = ComboBoxGegner->count();
    Intdat.AktMannschaftIndex = std::clamp(Intdat.AktMannschaftIndex, 0, std::max(n - 1, 0));
    {
        Still<QComboBox> still(ComboBoxGegner);
        ComboBoxGegner->setCurrentIndex(n > 0 ? Intdat.AktMannschaftIndex : -1);
    }
    Tindex = GetTindex(ComboBoxGegner->currentIndex());
    LoadStreifenListe(Tindex);
    Intdat.AktStreifenIndex = std::clamp(Intdat.AktStreifenIndex, 0, std::max(ComboBoxStreifennr->count() - 1, 0));
    WaehleStreifen(Intdat.AktStreifenIndex);
    LadeStreifen();
    // What one machine family hid or disabled comes back with the next showing.
    Awm->setEnabled(true);
    Info->setVisible(true);
    Info->setEnabled(true);
    ResetF10->setEnabled(true);
    DisagInfoAktiv = 0;
    Maschine().Open(AnsiString(Konfigdaten.ComNr));
    // Until the machine has answered the status line says that the connection is being checked.
    MaschineBereit();
}

bool TErgRingeDlg::PausiereMaschine()
{
    return Maschine().PausesForLaneChange() && PortSchliessen(Maschine().Com());
}

void TErgRingeDlg::SetzeMaschineFort(bool offen)
{
    if (offen) OeffneMaschinenport(Maschine().Com());
}

void TErgRingeDlg::ComboBoxGegnerChange(int position)
{
    // The user moves on: shots that found no field so far were named. Those that land while the
    // lane changes (they were received for the old lane) start a new line.
    OhneFeldVergessen();
    const bool offen = PausiereMaschine();
    UpdateErgsumme(Tindex, Streifennr);
    SaveAnzeigeFlags(Tindex, Streifennr);
    Intdat.AktMannschaftIndex = position;
    Tindex = GetTindex(position);
    LoadStreifenListe(Tindex);
    WaehleStreifen(0);
    LadeStreifen();
    SetzeMaschineFort(offen);
}

void TErgRingeDlg::ComboBoxStreifennrChange(int position)
{
    OhneFeldVergessen();
    const bool offen = PausiereMaschine();
    SaveAnzeigeFlags(Tindex, Streifennr);
    UpdateErgsumme(Tindex, Streifennr);
    ClearRingEdits();
    Streifennr = position >= 0 && position < ComboBoxStreifennr->count()
                     ? AnsiString::FromQString(ComboBoxStreifennr->itemData(position).toString())
                     : AnsiString();
    LadeStreifen();
    SetzeMaschineFort(offen);
}

void TErgRingeDlg::closeEvent(QCloseEvent* e)
{
    m_schliesst = true;
    // Closing leaves the field being typed in without a focus change inside the window (also when
    // the user went to another window first): a value typed into it would be lost. Only the value
    // is stored; the indices are set afresh on showing.
    if (Maschine().StoresTypedValues()) {
        const int fokus = FeldIndex(focusWidget());
        for (int i = 0; i < Lane.Fields; ++i)
            if (i == fokus || Lane.Typing(i)) SaveSchuss(i);
    }
    SaveAnzeigeFlags(Tindex, Streifennr);
    if (ErgScheibeDlg) ErgScheibeDlg->hide();
    if (ErgNameDlg) ErgNameDlg->hide();
    Intdat.AktMannschaftIndex = ComboBoxGegner->currentIndex();
    Intdat.AktStreifenIndex = ComboBoxStreifennr->currentIndex();
    hide();
    e->accept();
}

void TErgRingeDlg::reject() { close(); }

void TErgRingeDlg::setVisible(bool visible)
{
    const bool vorher = std::exchange(m_wirdGezeigt, visible);
    QDialog::setVisible(visible);
    m_wirdGezeigt = vorher;
}

void TErgRingeDlg::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous()) return;
    // Closed first: shots the machine had sent still land in the lane and count for its sum.
    for (TMachineComPort* com : {static_cast<TMachineComPort*>(&SamCom1), static_cast<TMachineComPort*>(&RikaCom1),
                                 static_cast<TMachineComPort*>(&Rm3WinCom1)})
        PortSchliessen(*com);
    UpdateErgsumme(Tindex, Streifennr);
    const QRect platz = PlaceToRemember(this);
    Konfigdaten.FensterErgRinge.Left = platz.x();
    Konfigdaten.FensterErgRinge.Top = platz.y();
    m_schliesst = false;
}

// ---- keys and focus ----

bool TErgRingeDlg::FormKeyDown(QKeyEvent* e)
{
    const int i = FeldIndex(LetzterSender);
    switch (e->key()) {
    case Qt::Key_F6: ButtonErgLoeschenClick(); return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right: {
        if (i < 0) return false;
        // Shift+Left and Shift+Right select inside the field being typed in.
        if (e->key() != Qt::Key_Up && (e->modifiers() & Qt::ShiftModifier) && FeldIndex(focusWidget()) >= 0) return false;
        const bool vorher = std::exchange(m_benutzerFokus, true);
        FokusAufFeld(e->key() == Qt::Key_Left ? i - 10 : e->key() == Qt::Key_Up ? i - 1 : i + 10);
        m_benutzerFokus = vorher;
        return false;
    }
    case Qt::Key_Down: focusNextChild(); return true;
    default: return false;
    }
}

bool TErgRingeDlg::FormKeyPress(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

QString TErgRingeDlg::EditRingeKeyPress(QChar c) const { return RingwertTaste(c, Zehntelflag != 0); }

void TErgRingeDlg::keyPressEvent(QKeyEvent* e)
{
    // Keys of the controls were seen by the filter already; here only those without a focused control.
    const QWidget* f = focusWidget();
    if ((!f || f == this) && (FormKeyDown(e) || FormKeyPress(e))) return;
    QDialog::keyPressEvent(e);
}

bool TErgRingeDlg::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(o);
        // Once per key: at the control that has the focus, not again while the key travels to its
        // parents. The window's own focus: a window that is not active gets keys through the pointer.
        if (!w || w->window() != this || w != focusWidget() || w == MainMenu1) break;
        auto* k = static_cast<QKeyEvent*>(e);
        if (FormKeyDown(k) || FormKeyPress(k)) return true;
        break;
    }
    case QEvent::FocusIn: {
        const int i = FeldIndex(o);
        if (i < 0) break;
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason) {
            // A ring field does not select its text on entry (a line edit would on Tab and Enter):
            // the same entry without that. Showing the window gives the focus with Tab, too: that
            // is no entry of the user.
            const bool vorher = std::exchange(m_benutzerFokus, !m_wirdGezeigt);
            QFocusEvent ohneAuswahl(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(o, &ohneAuswahl);
            m_benutzerFokus = vorher;
            return true;
        }
        // Only the user enters a field, by key or click. The focus coming back with the window
        // (another window, a box, the window manager), or moved by the machine or the window
        // itself, never moves the next shot's place.
        const bool benutzer = r == Qt::MouseFocusReason || r == Qt::ShortcutFocusReason ||
                              (r == Qt::OtherFocusReason && m_benutzerFokus && !m_maschinenFokus);
        if (benutzer) EditRingeEnter(RingEdits[static_cast<std::size_t>(i)]);
        break;
    }
    case QEvent::FocusOut: {
        const int i = FeldIndex(o);
        if (i < 0) break;
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // A box or another window taking the focus is not leaving the field.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) break;
        EditRingeExit(RingEdits[static_cast<std::size_t>(i)], !m_maschinenFokus);
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(o, e);
}

void TErgRingeDlg::FokusOhneAktivierung(QObject* neu)
{
    QWidget* alt = std::exchange(m_fokusZuletzt, qobject_cast<QWidget*>(neu));
    // An active window reports leaving and entering a field through its focus events. One that is
    // not active (no window manager gave it back after a box) moves its focus without them, for
    // keys and clicks that reach it through the pointer: the field is left and entered here.
    if (isActiveWindow() || !isVisible() || !neu || alt == neu) return;
    if (const int i = FeldIndex(alt); i >= 0) EditRingeExit(RingEdits[static_cast<std::size_t>(i)], !m_maschinenFokus);
    const int j = FeldIndex(neu);
    if (j >= 0 && !m_maschinenFokus && !m_fensterFokus && !m_wirdGezeigt) EditRingeEnter(RingEdits[static_cast<std::size_t>(j)]);
}

void TErgRingeDlg::EditRingeEnter(QLineEdit* sender)
{
    LetzterSender = sender;
    const std::optional<int> zeigen = Lane.Enter(FeldIndex(sender));
    CalcSerienSummen();
    if (!zeigen) return;
    GrauZeigen();
    ZeichneBereich(*zeigen, RadioIndex());
    if (ErgScheibeDlg) ErgScheibeDlg->SelectSchuss(*zeigen);
}

void TErgRingeDlg::EditRingeExit(QLineEdit* sender, bool durchBenutzer)
{
    LetzterSender = sender;
    const int i = FeldIndex(sender);
    // With the SAM 4000 typed values are shown and summed, not stored.
    const LaneModel::Left l = Lane.Leave(i, Maschine().StoresTypedValues(), durchBenutzer);
    if (l.Value == LaneModel::Typed::Refused) GetippterWertAbgewiesen(i);
    CalcSerienSummen();
    if (!l.Restart) return;
    // The lane's last field was left: start again at the top.
    GrauZeigen();
    ZeichneBereich(0, 0);
}

// ---- entry, correction, deletion ----

void TErgRingeDlg::SaveSchuss(int i)
{
    if (Lane.StoreTyped(i) == LaneModel::Typed::Refused) GetippterWertAbgewiesen(i);
}

void TErgRingeDlg::GetippterWertAbgewiesen(int i)
{
    QLineEdit* feld = RingEdits[static_cast<std::size_t>(i)];
    CalcSerienSummen();
    ShowMessageBox("Ung\xfcltiger Ringwert", "Fehler", MB_OK | MB_ICONERROR);
    // Back to the field, once the focus change that left it is over.
    if (!m_schliesst)
        QMetaObject::invokeMethod(
            this,
            [this, feld] {
                if (!isVisible() || !feld->isVisible()) return;
                // The box took the window's activation; typing goes on here.
                activateWindow();
                const bool vorher = std::exchange(m_benutzerFokus, true);
                feld->setFocus(Qt::OtherFocusReason);
                m_benutzerFokus = vorher;
                feld->selectAll();
            },
            Qt::QueuedConnection);
}

void TErgRingeDlg::CorrectSchuss(int32_t Ergnr, const AnsiString& RingwertNeu, const AnsiString& RingwertAlt)
{
    Lane.Correct(Ergnr, RingwertNeu, RingwertAlt);
    CalcSerienSummen();
}

void TErgRingeDlg::ButtonErgLoeschenClick()
{
    const bool offen = PausiereMaschine();
    const int antwort =
        ShowMessageBox(AnsiString::Format("Ergebnisse der Scheibennr. %s wirklich l\xf6schen?", Streifennr.c_str()),
                       "Ergebnisse l\xf6schen", MB_OKCANCEL | MB_ICONQUESTION);
    if (antwort != IDOK) {
        SetzeMaschineFort(offen);
        return;
    }
    // Afterwards the machine is opened as on showing the window (which reopens it when it was open).
    struct Oeffnen {
        TErgRingeDlg* d;
        ~Oeffnen() { d->Maschine().Open(AnsiString(Konfigdaten.ComNr)); }
    } oeffnen{this};
    const bool geloescht = LoescheStreifenErgebnisse(VereinDb, Tindex, Streifennr);
    const int position = ComboBoxStreifennr->currentIndex();
    Intdat.AktStreifenIndex = position;
    LoadStreifenListe(Tindex);
    WaehleStreifen(position);
    if (!geloescht && !Streifennr.IsEmpty()) {
        // Nothing was deleted: show the lane as it is stored.
        LadeStreifen();
        return;
    }
    const int felder = std::min(AnzSerien * 10, kRingFelder);
    Lane.Cleared();
    GrauZeigen();
    for (int k = 0; k < std::min(AnzSerien, kSerienFelder); ++k) SerienEdits[static_cast<std::size_t>(k)]->clear();
    GesamtEdit->clear();
    if (ErgScheibeDlg) {
        ErgScheibeDlg->ClearSchussMarken();
        // One empty place per field, so that each shot keeps its own entry of the picture.
        for (int i = 0; i < felder; ++i) ErgScheibeDlg->PutSchussMarke({0, 0, 0, i, 0});
    }
    if (FeldSichtbar(SchussIndex)) {
        EditRingeEnter(RingEdits[static_cast<std::size_t>(SchussIndex)]);
        FokusOhneEintritt(SchussIndex);
    }
}

void TErgRingeDlg::SetzeNamensfenster(bool an)
{
    {
        QSignalBlocker b(CheckBoxName);
        CheckBoxName->setChecked(an);
    }
    if (!ErgNameDlg) return;
    if (an) ErgNameDlg->show();
    else ErgNameDlg->hide();
}

void TErgRingeDlg::SetzeSchSpiegel(bool an)
{
    {
        QSignalBlocker b(CheckBoxSchSpiegel);
        CheckBoxSchSpiegel->setChecked(an);
    }
    RadioGroupSchussbild->setEnabled(an);
    if (!ErgScheibeDlg) return;
    if (an) ErgScheibeDlg->show();
    else ErgScheibeDlg->hide();
}

void TErgRingeDlg::CheckBoxNameClick()
{
    const bool an = CheckBoxName->isChecked();
    if (ErgNameDlg) {
        if (an) {
            ErgNameDlg->show();
            ShowSchuetzenName(Tindex, Streifennr);
        } else {
            ErgNameDlg->hide();
        }
    }
    if (!m_schliesst) FokusAufFeld(SchussIndex);
}

void TErgRingeDlg::CheckBoxSchSpiegelClick()
{
    if (!CheckBoxSchSpiegel->isChecked()) {
        if (ErgScheibeDlg) ErgScheibeDlg->hide();
        RadioGroupSchussbild->setEnabled(false);
    } else {
        if (ErgScheibeDlg) {
            ErgScheibeDlg->show();
            ZeichneBereich(AktSchussIndex, RadioIndex());
            ErgScheibeDlg->SelectSchuss(AktSchussIndex);
        }
        RadioGroupSchussbild->setEnabled(true);
    }
    if (!m_schliesst) FokusAufFeld(SchussIndex);
}

void TErgRingeDlg::RadioGroupSchussbildClick()
{
    if (!ErgScheibeDlg || !ErgScheibeDlg->isVisible()) return;
    if (SchussIndex < 0) SchussIndex = 0;
    ZeichneBereich(SchussIndex, RadioIndex());
    ErgScheibeDlg->SelectSchuss(SchussIndex);
    FokusAufFeld(SchussIndex);
}

void TErgRingeDlg::CheckBoxDruckerClick()
{
    Maschine().PrinterSwitch(CheckBoxDrucker->isChecked());
    FokusAufFeld(SchussIndex);
}

void TErgRingeDlg::InfoClick()
{
    Maschine().Info();
    FokusAufFeld(SchussIndex);
}

void TErgRingeDlg::ResetF10Click()
{
    Maschine().Reset();
    FokusAufFeld(SchussIndex);
}

void TErgRingeDlg::HilfeF11Click() { ShowHelpTopic(this, "PelkErgebnisse.html"); }

void TErgRingeDlg::BeendenESC1Click() { close(); }

void TErgRingeDlg::ScheibenfensterVerborgen()
{
    if (!CheckBoxSchSpiegel->isChecked()) return;
    {
        QSignalBlocker b(CheckBoxSchSpiegel);
        CheckBoxSchSpiegel->setChecked(false);
    }
    CheckBoxSchSpiegelClick();
}

void TErgRingeDlg::NamensfensterVerborgen()
{
    if (!CheckBoxName->isChecked()) return;
    {
        QSignalBlocker b(CheckBoxName);
        CheckBoxName->setChecked(false);
    }
    CheckBoxNameClick();
}

// ---- storage ----

bool TErgRingeDlg::WriteSchuss(const pelk32_schuss& s, const pelk32_teiler* t)
{
    // A lane without a number has no rows: nothing can be stored for it.
    bool gespeichert = false;
    if (!s.Streifennr.IsEmpty()) {
        gespeichert = SpeichereSchuss(VereinDb, s, t);
        if (gespeichert && ErgScheibeDlg) ErgScheibeDlg->AddSchussMarke(s);
    }
    const int position = ComboBoxStreifennr->currentIndex();
    Intdat.AktStreifenIndex = position;
    if (s.Tindex != Tindex || !(s.Streifennr == Streifennr)) UpdateErgsumme(Tindex, Streifennr);
    LoadStreifenListe(Tindex);
    {
        Still<QComboBox> still(ComboBoxStreifennr);
        ComboBoxStreifennr->setCurrentIndex(std::min(position, ComboBoxStreifennr->count() - 1));
    }
    // The sums follow every stored value, also the lane's last one, after which no field is entered.
    CalcSerienSummen();
    return gespeichert;
}

void TErgRingeDlg::WriteTeiler(const pelk32_teiler& t) { SpeichereTeiler(VereinDb, t); }

void TErgRingeDlg::UpdateErgsumme(int32_t t, const AnsiString& s) { BerechneErgsumme(VereinDb, t, s); }

void TErgRingeDlg::CalcSerienSummen()
{
    const int n = std::clamp(AnzSerien, 0, kSerienFelder);
    std::vector<AnsiString> texte;
    for (int i = 0; i < n * 10; ++i) texte.push_back(AnsiString::FromQString(RingEdits[static_cast<std::size_t>(i)]->text()));
    const SerienSummenTexte st = BerechneSerienSummen(texte, n, Zehntelflag != 0);
    for (int k = 0; k < n; ++k) SerienEdits[static_cast<std::size_t>(k)]->setText(st.serien[static_cast<std::size_t>(k)].ToQString());
    GesamtEdit->setText(st.gesamt.ToQString());
    // The picture shows the same sums, whatever order a machine's shot is stored, shown and
    // selected in.
    if (ErgScheibeDlg) ErgScheibeDlg->DrawSerienSummen();
}

void TErgRingeDlg::SaveAnzeigeFlags(int32_t t, const AnsiString&)
{
    const SqlTable m = VereinDb.Query("SELECT Diszindex FROM Mannschaft WHERE Tindex = ?;", {SqlInt(t)});
    if (m.Empty()) return;
    Disziplin d;
    d.Nr = m.Int(0, 0);
    d.ShowNameFlag = CheckBoxName->isChecked() ? 1 : 0;
    d.ShowScheibeFlag = CheckBoxSchSpiegel->isChecked() ? 1 : 0;
    d.SchussbildFlag = RadioIndex();
    d.Save(VereinDb, {&Disziplin::ShowNameFlag, &Disziplin::ShowScheibeFlag, &Disziplin::SchussbildFlag});
}

void TErgRingeDlg::ShowSchuetzenName(int32_t t, const AnsiString& s)
{
    const AnsiString text = SchuetzenNameText(VereinDb, t, s);
    if (ErgNameDlg && ErgNameDlg->isVisible()) ErgNameDlg->Label1->setText(text.ToQString());
}

ScheibenSummen TErgRingeDlg::ScheibenSummenDaten() const
{
    ScheibenSummen s;
    s.gesamt = AnsiString::FromQString(GesamtEdit->text());
    for (int k = 0; k < std::clamp(AnzSerien, 0, kSerienFelder); ++k)
        s.serien.push_back(AnsiString::FromQString(SerienEdits[static_cast<std::size_t>(k)]->text()));
    s.zehntel = Zehntelflag != 0;
    s.serienbild = RadioIndex() == 1;
    return s;
}

TErgRingeDlg::~TErgRingeDlg()
{
    // The native window goes after this window's members: its last focus change finds none.
    if (m_fenster) disconnect(m_fenster, nullptr, this, nullptr);
    // The windows are deleted one by one at exit: none may reach this one any more.
    if (ErgRingeDlg == this) ErgRingeDlg = nullptr;
}
