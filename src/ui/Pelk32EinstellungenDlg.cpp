/*
 * Builds the settings dialog: general pages for machine, colours, download and Teilerwertung that
 * apply to the whole program, and four per-discipline pages that are loaded from and saved to
 * VereinDb for the discipline chosen at the top. FormShow fills every control on each
 * non-spontaneous show. Choosing another discipline saves the current one's rows before loading
 * the next. OK checks the port, saves the current discipline, copies the general values into
 * Konfigdaten and writes it, while colour circles change Konfigdaten the moment a colour is
 * picked. An event filter on every child gives F1, F2 and F4 to the dialog and limits the
 * shots-per-target edit when it is left.
 */
#include "Pelk32EinstellungenDlg.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/AnsiString.h"
#include "platform/Dialogs.h"
#include "platform/DigitsOnly.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/PrinterSetup.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortList.h"
#include "platform/TextFit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

TPelk32EinstellungenDlg* Pelk32EinstellungenDlg = nullptr;

namespace {
// Labels that contain umlauts are written as UTF-8 literals and pass through here.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A number edit's text; a text that is no number counts as 0.
int64_t zahl(const QLineEdit* e) { return AnsiString::FromQString(e->text()).ToInt64(); }

// Clamped after the 64-bit parse: an empty edit gives 0, which becomes lo, and 99 in a 1 to 15
// edit becomes 15.
int geklemmt(const QLineEdit* e, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(zahl(e), lo, hi)); }

// The first `bytes` bytes of the text as CP1252.
std::string gekuerzt(const QString& text, std::size_t bytes)
{
    // Cut after conversion, so the limit counts CP1252 bytes, not QString units.
    std::string s = cp1252::fromQString(text);
    if (s.size() > bytes) s.resize(bytes);
    return s;
}
}

ColorCircle::ColorCircle(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(26, 26);
    setFocusPolicy(Qt::StrongFocus);  // reached by Tab, opened by Space or Enter
}

void ColorCircle::SetColor(int32_t winColor)
{
    // Kept as the Windows-style integer that Konfigdaten holds; it is converted to a QColor only
    // when painted.
    m_color = winColor;
    update();
}

void ColorCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(FromWinColor(m_color));
    // The circle is inset by 3 px at top left and 4 px at bottom right inside the 26 px square,
    // which leaves room for the focus frame.
    p.drawEllipse(rect().adjusted(3, 3, -4, -4));
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ColorCircle::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    // Space and Enter act like a click, so the colour dialog opens from the keyboard.
    case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter:
        emit released();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void ColorCircle::mouseReleaseEvent(QMouseEvent* e)
{
    // As with a button, only a left release inside the circle counts, so moving off before
    // releasing cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit released();
}

TPelk32EinstellungenDlg::TPelk32EinstellungenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("Pelk32EinstellungenDlg");
    setWindowTitle("Einstellungen");

    ComboBoxDisz = new QComboBox(this);
    ComboBoxDisz->setObjectName("ComboBoxDisz");
    ComboBoxDisz->setMinimumWidth(220);
    FitDropDown(ComboBoxDisz);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(U("Einstellungen für"), this));
    kopf->addWidget(ComboBoxDisz);
    kopf->addStretch();

    ButtonOK = new QPushButton("O&K", this);
    ButtonAbbrechen = new QPushButton("A&bbrechen", this);
    ButtonHilfe = new QPushButton("&Hilfe F1", this);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    for (QPushButton* b : {ButtonOK, ButtonAbbrechen, ButtonHilfe}) knoepfe->addWidget(b);

    auto* l = new QVBoxLayout(this);
    l->addLayout(kopf);
    l->addWidget(new QLabel("Allgemeine Einstellungen:", this));
    l->addWidget(buildAllgemein());
    l->addWidget(buildDisziplin());
    l->addLayout(knoepfe);
    // Both tab widgets open on their first page.
    PageControlAllgemein->setCurrentIndex(0);
    PageControlDisz->setCurrentIndex(0);

    // activated fires only on a user's choice, not on the clear and setCurrentIndex calls in
    // FormShow, so no save runs while the list is being filled.
    connect(ComboBoxDisz, &QComboBox::activated, this, &TPelk32EinstellungenDlg::ComboBoxDiszChange);
    connect(ButtonOK, &QPushButton::clicked, this, &TPelk32EinstellungenDlg::ButtonOKClick);
    // Abbrechen only rejects: rows already saved by a discipline switch, and colours already
    // picked, remain.
    connect(ButtonAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHilfe, &QPushButton::clicked, this, &TPelk32EinstellungenDlg::ButtonHilfeClick);
    // Each circle's lambda passes the circle itself, so one handler serves all eight.
    for (ColorCircle* c : {ShapeUebrige, Shape10, Shape9, Shape8, Shape7, Shape6, Shape5, ShapeKleiner5})
        connect(c, &ColorCircle::released, this, [this, c] { ShapeMouseUp(c); });
    connect(CheckBoxShowScheibe, &QCheckBox::clicked, this, &TPelk32EinstellungenDlg::CheckBoxShowScheibeClick);
    connect(ButtonDrucker, &QPushButton::clicked, this, &TPelk32EinstellungenDlg::ButtonDruckerClick);
    connect(ButtonMaschinentest, &QPushButton::clicked, this, &TPelk32EinstellungenDlg::ButtonMaschinentestClick);
    connect(ButtonMaschineSuchen, &QPushButton::clicked, this, &TPelk32EinstellungenDlg::ButtonMaschineSuchenClick);
    // Fixed init values for the Disag component, set once for the dialog; they do not follow the
    // edits of any discipline.
    TRm3WinInitstring& e = *Rm3WinCom1.GetInitString();
    e.SetTeilergrenze("250");
    e.SetScheibenschusszahl("1");
    e.SetGesamtschusszahl("10");
    e.SetZwischensummenschusszahl("0");
    e.SetScheibentext("Text");

    SetzeTabFolge();

    // The dialog's keys act before its controls (F4 would otherwise open a list).
    installEventFilter(this);
    // Only children that exist now get the filter; every control is built above, so each one is
    // covered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Enter in an edit must not close the dialog.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

void TPelk32EinstellungenDlg::SetzeTabFolge()
{
    // As the controls stand: top to bottom, in two-column groups the left column first;
    // the buttons last. Tab skips the controls of the tabs not shown.
    QWidget* const folge[] = {ComboBoxDisz, PageControlAllgemein,
                              ComboBoxMaschTyp, ComboBoxComNr, ButtonMaschinentest, ButtonMaschineSuchen,
                              ShapeUebrige, Shape10, Shape9, Shape8, Shape7, Shape6, Shape5, ShapeKleiner5,
                              EditURLGaudaten, CheckBoxTEilerwertung,
                              PageControlDisz, EditMschstaerke, ComboBoxMschsort, EditAnzSerien,
                              ComboBoxScheibentyp, EditSchproscheibe, EditTeilergrenze, CheckBoxZehntel, CheckBoxShowName,
                              CheckBoxShowScheibe, RadioSchussbildGesamt, RadioSchussbildSerie,
                              EditDrucker, ButtonDrucker, EditAnzKpMeldung, EditAnzKpmGrafik, TrackBarGrauwert,
                              EditMailEmpfaenger, RadioMailHtml, RadioMailText,
                              ButtonOK, ButtonAbbrechen, ButtonHilfe};
    // Chains each neighbouring pair; every widget in the list must already exist, which holds
    // because the constructor calls this after both build functions.
    for (std::size_t i = 1; i < std::size(folge); ++i)
        setTabOrder(folge[i - 1], folge[i]);
}

QLineEdit* TPelk32EinstellungenDlg::numberEdit(int maxTyped)
{
    // Parented to the dialog; the layout that takes it later moves it into its group box.
    auto* e = new QLineEdit(this);
    // maxTyped goes to SetDigitsOnly; value ranges are enforced only when saving, through
    // geklemmt.
    SetDigitsOnly(e, maxTyped);
    e->setMaximumWidth(48);
    return e;
}

QWidget* TPelk32EinstellungenDlg::buildAllgemein()
{
    PageControlAllgemein = new QTabWidget(this);

    // "Ringlesemaschine"
    auto* seite = new QWidget;
    auto* gruppe = new QGroupBox("Einstellungen Ringlesemaschine", seite);
    ComboBoxMaschTyp = new QComboBox(gruppe);
    ComboBoxMaschTyp->setObjectName("ComboBoxMaschTyp");
    ComboBoxMaschTyp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBoxComNr = new QComboBox(gruppe);
    ComboBoxComNr->setObjectName("ComboBoxComNr");
    // Typed names reach devices the list cannot know yet: an adapter plugged in later, a
    // pseudo-terminal, a network serial device.
    ComboBoxComNr->setEditable(true);
    // A typed name is read through currentText and is never added to the list.
    ComboBoxComNr->setInsertPolicy(QComboBox::NoInsert);
    ButtonMaschinentest = new QPushButton("&Maschinentest F4", gruppe);
    ButtonMaschineSuchen = new QPushButton("Maschine &suchen F2", gruppe);
    auto* g = new QGridLayout(gruppe);
    g->addWidget(new QLabel("Typ", gruppe), 0, 0);
    g->addWidget(ComboBoxMaschTyp, 0, 1);
    g->addWidget(new QLabel("Schnittstelle", gruppe), 1, 0);
    g->addWidget(ComboBoxComNr, 1, 1);
    g->addWidget(ButtonMaschinentest, 0, 2);
    g->addWidget(ButtonMaschineSuchen, 1, 2);
    (new QVBoxLayout(seite))->addWidget(gruppe);
    PageControlAllgemein->addTab(seite, "Ringlesemaschine");

    // "Farben"
    seite = new QWidget;
    gruppe = new QGroupBox("Farbeinstellungen der Schussanzeigen auf dem Scheibenspiegel", seite);
    g = new QGridLayout(gruppe);
    ShapeUebrige = new ColorCircle(gruppe);
    // In a row of its own, so that the seven circles below stand evenly apart.
    auto* uebrige = new QHBoxLayout;
    uebrige->addWidget(new QLabel(U("übrige Enschüsse:"), gruppe));
    uebrige->addWidget(ShapeUebrige);
    uebrige->addStretch();
    // Spans all seven columns of the ring row below.
    g->addLayout(uebrige, 0, 0, 1, 7);
    g->addWidget(new QLabel("----- aktueller Enschuss -----", gruppe), 1, 0, 1, 7, Qt::AlignHCenter);
    const char* ringe[] = {"10er", "9er", "8er", "7er", "6er", "5er", "< 5er"};
    ColorCircle** kreise[] = {&Shape10, &Shape9, &Shape8, &Shape7, &Shape6, &Shape5, &ShapeKleiner5};
    // Rings from 10 down to below 5, one column each; equal stretch keeps the columns the same
    // width.
    for (int i = 0; i < 7; ++i) {
        *kreise[i] = new ColorCircle(gruppe);
        g->addWidget(new QLabel(ringe[i], gruppe), 2, i, Qt::AlignHCenter);
        g->addWidget(*kreise[i], 3, i, Qt::AlignHCenter);
        g->setColumnStretch(i, 1);
    }
    (new QVBoxLayout(seite))->addWidget(gruppe);
    PageControlAllgemein->addTab(seite, "Farben");

    // "Download"
    seite = new QWidget;
    gruppe = new QGroupBox(U("Einstellungen für den Download der Daten des Wettkampfleiters"), seite);
    EditURLGaudaten = new QLineEdit(gruppe);
    EditURLGaudaten->setObjectName("EditURLGaudaten");
    // Up to 300 characters can be typed; OK then cuts the text to URLGaudatenLen-1 bytes.
    EditURLGaudaten->setMaxLength(300);
    auto* v = new QVBoxLayout(gruppe);
    v->addWidget(new QLabel("URL der Daten des Wettkampfleiters", gruppe));
    v->addWidget(EditURLGaudaten);
    (new QVBoxLayout(seite))->addWidget(gruppe);
    PageControlAllgemein->addTab(seite, "Download");

    // "Teilerwertung"
    seite = new QWidget;
    gruppe = new QGroupBox("Teilerwertung", seite);
    CheckBoxTEilerwertung = new QCheckBox("Teilerwertung aktiv", gruppe);
    CheckBoxTEilerwertung->setObjectName("CheckBoxTEilerwertung");
    auto* hinweis = new QLabel(U("Ist die Teilerwertung aktiviert, kann in der Ausgabe eine sortierte Liste mit den \n"
                                 "besten Teilern der gewählten Begegnung ausgedruckt und in eine Datei im CSV-\n"
                                 "Format gespeichert werden. Auch in der Meldedatei sind die Teiler enthalten."),
                               gruppe);
    hinweis->setAlignment(Qt::AlignHCenter);
    v = new QVBoxLayout(gruppe);
    v->addWidget(CheckBoxTEilerwertung);
    v->addWidget(hinweis);
    (new QVBoxLayout(seite))->addWidget(gruppe);
    PageControlAllgemein->addTab(seite, "Teilerwertung");

    return PageControlAllgemein;
}

QWidget* TPelk32EinstellungenDlg::buildDisziplin()
{
    PageControlDisz = new QTabWidget(this);

    // "Mannschaftsaufstellung"
    auto* seite = new QWidget;
    auto* gruppe = new QGroupBox(U("Voreinstellungen für die Mannschaftsaufstellung"), seite);
    // Team sizes go up to 15, so two digits can be typed.
    EditMschstaerke = numberEdit(2);
    ComboBoxMschsort = new QComboBox(gruppe);
    ComboBoxMschsort->addItems({"den ersten", "den besten"});
    // One digit for a value of 1 to 6; SaveEinstellungen clamps to that range.
    EditAnzSerien = numberEdit(1);
    auto* g = new QGridLayout(gruppe);
    g->addWidget(new QLabel("Die Mannschaft besteht aus", gruppe), 0, 0);
    g->addWidget(EditMschstaerke, 0, 1);
    g->addWidget(new QLabel(U("Schützen"), gruppe), 0, 2);
    g->addWidget(ComboBoxMschsort, 0, 3);
    g->addWidget(new QLabel(U("Anzahl 10er Serien pro Schütze (1-6):"), gruppe), 1, 0);
    g->addWidget(EditAnzSerien, 1, 1);
    (new QVBoxLayout(seite))->addWidget(gruppe);
    PageControlDisz->addTab(seite, "Mannschaftsaufstellung");

    // "Ergebniseingabe"
    seite = new QWidget;
    gruppe = new QGroupBox("Vorgaben ", seite);
    ComboBoxScheibentyp = new QComboBox(gruppe);
    FitDropDown(ComboBoxScheibentyp);
    // One digit; SaveEinstellungen clamps to 1 to 5, and EditSchproscheibeExit to at most 2 or 5
    // depending on the target type.
    EditSchproscheibe = numberEdit(1);
    // Three digits, so that 100, the top of the range 10 to 100, can be typed.
    EditTeilergrenze = numberEdit(3);
    CheckBoxZehntel = new QCheckBox("Zehntelringe", gruppe);
    CheckBoxShowName = new QCheckBox(U("Name+Mannschaft des Schützen anzeigen"), gruppe);
    CheckBoxShowScheibe = new QCheckBox("Scheibenspiegel anzeigen", gruppe);
    RadioGroupSchussbild = new QGroupBox("Schussanzeige auf dem Scheibenspiegel", gruppe);
    RadioSchussbildGesamt = new QRadioButton("Schussbild gesamt", RadioGroupSchussbild);
    RadioSchussbildSerie = new QRadioButton("Schussbild 10er Serie", RadioGroupSchussbild);
    auto* rv = new QVBoxLayout(RadioGroupSchussbild);
    rv->addWidget(RadioSchussbildGesamt);
    rv->addWidget(RadioSchussbildSerie);
    g = new QGridLayout(gruppe);
    g->addWidget(ComboBoxScheibentyp, 0, 0, 1, 2);
    g->addWidget(new QLabel("Schuss pro Scheibe (1-5)", gruppe), 1, 0);
    g->addWidget(EditSchproscheibe, 1, 1);
    g->addWidget(new QLabel("Teilergrenze (10-100)", gruppe), 2, 0);
    g->addWidget(EditTeilergrenze, 2, 1);
    g->addWidget(CheckBoxZehntel, 0, 2);
    g->addWidget(CheckBoxShowName, 1, 2);
    g->addWidget(CheckBoxShowScheibe, 2, 2);
    g->addWidget(RadioGroupSchussbild, 3, 2);
    (new QVBoxLayout(seite))->addWidget(gruppe);
    PageControlDisz->addTab(seite, "Ergebniseingabe");

    // "Ausdrucke"
    seite = new QWidget;
    gruppe = new QGroupBox("Vorgaben ", seite);
    EditDrucker = new QLineEdit(gruppe);
    ButtonDrucker = new QPushButton(U("Auswählen"), gruppe);
    auto* anzahl = new QGroupBox("Anzahl Ausdrucke", gruppe);
    EditAnzKpMeldung = numberEdit(1);
    EditAnzKpmGrafik = numberEdit(1);
    auto* ag = new QGridLayout(anzahl);
    ag->addWidget(new QLabel("Meldung an Wettkampfleiter (1-8)", anzahl), 0, 0);
    ag->addWidget(EditAnzKpMeldung, 0, 1);
    ag->addWidget(new QLabel("Grafikausdruck (1-8)", anzahl), 1, 0);
    ag->addWidget(EditAnzKpmGrafik, 1, 1);
    auto* grafik = new QGroupBox("Ergebnisausdruck mit Grafik", gruppe);
    TrackBarGrauwert = new QSlider(Qt::Horizontal, grafik);
    // 10 to 100 in steps of 10; LoadEinstellungen puts 50 when the stored grey value is no number.
    TrackBarGrauwert->setRange(10, 100);
    TrackBarGrauwert->setSingleStep(10);
    TrackBarGrauwert->setPageStep(10);
    TrackBarGrauwert->setTickInterval(10);
    TrackBarGrauwert->setTickPosition(QSlider::TicksBelow);
    TrackBarGrauwert->setToolTip(U("Grauwert (10 - 100) für Ausdruck der Scheibenspiegel"));
    auto* gg = new QGridLayout(grafik);
    gg->addWidget(new QLabel("Schwarzwert der Scheibenspiegel", grafik), 0, 0, 1, 3);
    gg->addWidget(new QLabel("10%", grafik), 1, 0);
    gg->addWidget(TrackBarGrauwert, 1, 1);
    gg->addWidget(new QLabel("100%", grafik), 1, 2);
    g = new QGridLayout(gruppe);
    g->addWidget(new QLabel("Drucker", gruppe), 0, 0);
    g->addWidget(EditDrucker, 0, 1);
    g->addWidget(ButtonDrucker, 0, 2);
    g->addWidget(anzahl, 1, 0, 1, 2);
    g->addWidget(grafik, 1, 2);
    (new QVBoxLayout(seite))->addWidget(gruppe);
    PageControlDisz->addTab(seite, "Ausdrucke");

    // "Mailversand"
    seite = new QWidget;
    GroupBoxMail = new QGroupBox(seite);
    EditMailEmpfaenger = new QLineEdit(GroupBoxMail);
    auto* mailtext = new QGroupBox("Mailtext", GroupBoxMail);
    RadioMailHtml = new QRadioButton("Html-Code", mailtext);
    RadioMailText = new QRadioButton("einfacherText", mailtext);
    // Html is the starting choice; LoadEinstellungen changes it only for a discipline that has a
    // Mailversand row.
    RadioMailHtml->setChecked(true);
    auto* mh = new QHBoxLayout(mailtext);
    mh->addWidget(RadioMailHtml);
    mh->addWidget(RadioMailText);
    auto* mv = new QVBoxLayout(GroupBoxMail);
    mv->addWidget(new QLabel(U("Mail-Adresse Empfänger"), GroupBoxMail));
    mv->addWidget(EditMailEmpfaenger);
    mv->addWidget(mailtext);
    (new QVBoxLayout(seite))->addWidget(GroupBoxMail);
    PageControlDisz->addTab(seite, "Mailversand");

    return PageControlDisz;
}

void TPelk32EinstellungenDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only non-spontaneous shows reload, so restoring a minimised dialog does not throw away
    // unsaved edits.
    if (!e->spontaneous()) FormShow();
}

void TPelk32EinstellungenDlg::FormShow()
{
    ComboBoxMaschTyp->clear();
    // Empty machine names are skipped; the stored MaschTyp is then used directly as the combo
    // index.
    for (const auto& name : Intdat.Maschinennamen)
        if (!name.IsEmpty()) ComboBoxMaschTyp->addItem(name.ToQString());
    ComboBoxMaschTyp->setCurrentIndex(Konfigdaten.MaschTyp);

    // The configured port stays offered even while its device is absent (an adapter not
    // plugged in), so that OK never empties the setting.
    ComboBoxComNr->clear();
    for (const auto& port : SerialPortNames()) ComboBoxComNr->addItem(port.ToQString());
    const QString comNr = AnsiString(Konfigdaten.ComNr).ToQString();
    if (!comNr.isEmpty() && ComboBoxComNr->findText(comNr) < 0) ComboBoxComNr->addItem(comNr);
    // findText gives -1 for an empty setting, which selects no item; setEditText then shows the
    // stored name, or nothing.
    ComboBoxComNr->setCurrentIndex(ComboBoxComNr->findText(comNr));
    ComboBoxComNr->setEditText(comNr);

    CheckBoxTEilerwertung->setChecked(Konfigdaten.TeilerwertungAktiv != 0);

    // Each entry carries its discipline number, which the rows are addressed by.
    ComboBoxDisz->clear();
    for (const Disziplin& d : Disziplin::LoadAll(VereinDb))
        if (!d.Bezeichnung.IsEmpty()) ComboBoxDisz->addItem(d.Bezeichnung.ToQString(), int(d.Nr));
    ComboBoxDisz->setCurrentIndex(0);
    // The first discipline becomes the current one; with an empty list m_aktDisz falls back to 0.
    m_aktDisz = ComboBoxDisz->count() > 0 ? ComboBoxDisz->itemData(0).toInt() : 0;

    EditURLGaudaten->setText(AnsiString(Konfigdaten.URLGaudaten).ToQString());
    ComboBoxScheibentyp->clear();
    // Exactly four target types are offered, from Intdat.Scheibentypen.
    for (int i = 0; i < 4; ++i) ComboBoxScheibentyp->addItem(Intdat.Scheibentypen[i].ToQString());
    ComboBoxScheibentyp->setCurrentIndex(0);

    ShapeUebrige->SetColor(Konfigdaten.FarbeUebrigeSchuesse);
    // Ringfarben is indexed by ring value; the below-5 circle shows index 4, and OK and
    // ShapeMouseUp write its colour to indices 0 through 4 alike.
    Shape10->SetColor(Konfigdaten.Ringfarben[10]);
    Shape9->SetColor(Konfigdaten.Ringfarben[9]);
    Shape8->SetColor(Konfigdaten.Ringfarben[8]);
    Shape7->SetColor(Konfigdaten.Ringfarben[7]);
    Shape6->SetColor(Konfigdaten.Ringfarben[6]);
    Shape5->SetColor(Konfigdaten.Ringfarben[5]);
    ShapeKleiner5->SetColor(Konfigdaten.Ringfarben[4]);

    LoadEinstellungen(m_aktDisz);
}

void TPelk32EinstellungenDlg::LoadEinstellungen(int index)
{
    // Cleared first, so a discipline without a Mailversand row does not show the previous
    // discipline's address.
    EditMailEmpfaenger->clear();
    AnsiString name;
    // Without a stored row the discipline controls keep the previous values, and the name in the
    // mail title stays empty.
    if (const auto d = Disziplin::Load(VereinDb, index)) {
        name = d->Bezeichnung;
        // Any flag of 1 or more selects "den besten".
        ComboBoxMschsort->setCurrentIndex(d->Mschsortflag >= 1 ? 1 : 0);
        EditMschstaerke->setText(QString::number(d->Mschstaerke));
        EditAnzSerien->setText(QString::number(d->AnzSerien));
        EditSchproscheibe->setText(QString::number(d->Schproscheibe));
        EditTeilergrenze->setText(QString::number(d->Teilergrenze));
        EditDrucker->setText(d->Druckername.ToQString());
        EditAnzKpMeldung->setText(QString::number(d->AnzKpMeldung));
        EditAnzKpmGrafik->setText(QString::number(d->AnzKpmGrafik));
        TrackBarGrauwert->setValue(d->GrauwertGrafikIstZahl ? int(d->GrauwertGrafik) : 50);
        CheckBoxShowName->setChecked(d->ShowNameFlag != 0);
        CheckBoxShowScheibe->setChecked(d->ShowScheibeFlag != 0);
        // A type outside the list shows no entry and is written back as it was stored.
        m_scheibentypGespeichert = d->Scheibentypindex;
        const bool imListenbereich = m_scheibentypGespeichert >= 0 && m_scheibentypGespeichert < ComboBoxScheibentyp->count();
        ComboBoxScheibentyp->setCurrentIndex(imListenbereich ? int(m_scheibentypGespeichert) : -1);
        (d->SchussbildFlag == 1 ? RadioSchussbildSerie : RadioSchussbildGesamt)->setChecked(true);
        CheckBoxZehntel->setChecked(d->Zehntelflag != 0);
    }
    // A printer name shorter than two characters, empty included, is replaced by the current
    // printer.
    if (EditDrucker->text().length() < 2) EditDrucker->setText(CurrentPrinterName());
    // The radio group can be used only while the target mirror is shown, the same rule as in
    // CheckBoxShowScheibeClick.
    RadioGroupSchussbild->setEnabled(CheckBoxShowScheibe->isChecked());
    GroupBoxMail->setTitle(AnsiString::Format("Einstellungen f\xfcr die Ergebnismeldung %s per E-Mail", name.c_str()).ToQString());

    const SqlTable m = VereinDb.Query("SELECT Mailadrempfaenger, Mailpw FROM Mailversand WHERE Disznr = ?;", {SqlInt(index)});
    // The Mailpw column holds the mail format: exactly "html" selects Html-Code, and any other
    // value selects einfacherText.
    if (!m.Empty()) {
        EditMailEmpfaenger->setText(m.Cell(0, 0).ToQString());
        (m.Cell(0, 1) == "html" ? RadioMailHtml : RadioMailText)->setChecked(true);
    }
}

void TPelk32EinstellungenDlg::SaveEinstellungen(int index)
{
    // A fresh record; only the members listed in Save are written, so the name and the other
    // columns of the row stay as stored.
    Disziplin d;
    d.Nr = index;
    d.Mschsortflag = ComboBoxMschsort->currentIndex() == 1 ? 1 : 0;
    d.Mschstaerke = geklemmt(EditMschstaerke, 1, 15);
    d.AnzSerien = geklemmt(EditAnzSerien, 1, 6);
    d.Schproscheibe = geklemmt(EditSchproscheibe, 1, 5);
    d.Teilergrenze = geklemmt(EditTeilergrenze, 10, 100);
    d.Druckername = AnsiString::FromQString(EditDrucker->text());
    d.AnzKpMeldung = geklemmt(EditAnzKpMeldung, 1, 8);
    d.AnzKpmGrafik = geklemmt(EditAnzKpmGrafik, 1, 8);
    // AnzKpoGrafik has no control and is written as 2 each time.
    d.AnzKpoGrafik = 2;
    d.GrauwertGrafik = TrackBarGrauwert->value();
    d.ShowNameFlag = CheckBoxShowName->isChecked() ? 1 : 0;
    d.ShowScheibeFlag = CheckBoxShowScheibe->isChecked() ? 1 : 0;
    // Keeps the stored type when the combo shows none.
    d.Scheibentypindex = Scheibentyp();
    d.SchussbildFlag = RadioSchussbildSerie->isChecked() ? 1 : 0;
    d.Zehntelflag = CheckBoxZehntel->isChecked() ? 1 : 0;
    using D = Disziplin;
    d.Save(VereinDb, {&D::Mschsortflag, &D::Mschstaerke, &D::AnzSerien, &D::Schproscheibe, &D::Teilergrenze,
                      &D::Druckername, &D::AnzKpMeldung, &D::AnzKpmGrafik, &D::AnzKpoGrafik, &D::GrauwertGrafik,
                      &D::ShowNameFlag, &D::ShowScheibeFlag, &D::Scheibentypindex, &D::SchussbildFlag, &D::Zehntelflag});

    // "stdtxt" or "html", the values that LoadEinstellungen tells apart on reading.
    const AnsiString typ = RadioMailText->isChecked() ? "stdtxt" : "html";
    const AnsiString empfaenger = AnsiString::FromQString(EditMailEmpfaenger->text());
    // Inserts when no row for this Disznr exists yet, otherwise updates it, so each discipline
    // keeps one row.
    if (VereinDb.Query("SELECT Disznr FROM Mailversand WHERE Disznr = ?;", {SqlInt(index)}).Empty())
        VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailadrempfaenger, Mailpw) VALUES (?, ?, ?);",
                      {SqlInt(index), SqlText(empfaenger), SqlText(typ)});
    else
        VereinDb.Exec("UPDATE Mailversand SET Mailadrempfaenger = ?, Mailpw = ? WHERE Disznr = ?;",
                      {SqlText(empfaenger), SqlText(typ), SqlInt(index)});
}

void TPelk32EinstellungenDlg::ComboBoxDiszChange(int position)
{
    // Saved first, because m_aktDisz still names the discipline the controls show; choosing the
    // same entry again saves and reloads it.
    SaveEinstellungen(m_aktDisz);
    m_aktDisz = ComboBoxDisz->itemData(position).toInt();
    LoadEinstellungen(m_aktDisz);
}

int64_t TPelk32EinstellungenDlg::Scheibentyp() const
{
    const int pos = ComboBoxScheibentyp->currentIndex();
    // With no selection (-1) the stored value is returned: a stored 7 with four list entries shows
    // nothing and is saved as 7.
    return pos >= 0 ? pos : m_scheibentypGespeichert;
}

// The port as the configuration stores it: a device name below /dev without the "/dev/" in
// front. Empty with a message shown when the text names nothing that can be stored.
bool TPelk32EinstellungenDlg::PortPruefen(std::string& port)
{
    port = cp1252::fromQString(ComboBoxComNr->currentText().trimmed());
    // "/dev/ttyS0" becomes "ttyS0"; a name without the prefix stays as it is.
    if (port.rfind("/dev/", 0) == 0) port.erase(0, 5);
    AnsiString meldung;
    // An empty name is accepted as no port; a non-empty one must map to a device path, and only
    // then is its length checked.
    if (!port.empty() && SerialDevicePath(AnsiString(port)).empty())
        meldung = AnsiString::Format("Die Schnittstelle %s ist kein Ger\xe4t unter /dev.", port.c_str());
    else if (port.size() > kfg::ComNrLen - 1)
        meldung = AnsiString::Format("Der Name der Schnittstelle %s ist zu lang (h\xf6" "chstens %d Zeichen).", port.c_str(),
                                     int(kfg::ComNrLen - 1));
    if (meldung.IsEmpty()) return true;
    ShowMessageBox(meldung, "Fehler", MB_OK | MB_ICONERROR);
    // Opens the machine page and focuses the port field so the name can be corrected.
    PageControlAllgemein->setCurrentIndex(0);
    ComboBoxComNr->setFocus();
    return false;
}

void TPelk32EinstellungenDlg::ButtonOKClick()
{
    // Checked before anything is taken, so that a refused port leaves every setting as it was.
    std::string port;
    if (!PortPruefen(port)) return;
    SaveEinstellungen(m_aktDisz);
    Konfigdaten.MaschTyp = static_cast<int8_t>(ComboBoxMaschTyp->currentIndex());
    Konfigdaten.ComNr = port;
    // Cut to URLGaudatenLen-1 bytes of CP1252.
    Konfigdaten.URLGaudaten = gekuerzt(EditURLGaudaten->text(), kfg::URLGaudatenLen - 1);
    Konfigdaten.FarbeUebrigeSchuesse = ShapeUebrige->Color();
    Konfigdaten.Ringfarben[10] = Shape10->Color();
    Konfigdaten.Ringfarben[9] = Shape9->Color();
    Konfigdaten.Ringfarben[8] = Shape8->Color();
    Konfigdaten.Ringfarben[7] = Shape7->Color();
    Konfigdaten.Ringfarben[6] = Shape6->Color();
    Konfigdaten.Ringfarben[5] = Shape5->Color();
    // The below-5 colour covers rings 0 through 4.
    for (int i = 0; i <= 4; ++i) Konfigdaten.Ringfarben[i] = ShapeKleiner5->Color();
    Konfigdaten.TeilerwertungAktiv = CheckBoxTEilerwertung->isChecked() ? 1 : 0;
    // Written before accept, so the Accepted branch in the main window writes the same data a
    // second time.
    KonfigurationSichern();
    accept();
}

void TPelk32EinstellungenDlg::ButtonHilfeClick() { ShowHelpTopic(this, "PelkEinstellungen.html"); }

void TPelk32EinstellungenDlg::ShapeMouseUp(ColorCircle* shape)
{
    const QColor c = ShowColorDialog(FromWinColor(shape->Color()));
    // An invalid colour leaves both the circle and the record unchanged.
    if (!c.isValid()) return;
    const int32_t farbe = ToWinColor(c);
    shape->SetColor(farbe);
    // The record changes at once: "A&bbrechen" keeps a chosen colour.
    if (shape == ShapeUebrige) Konfigdaten.FarbeUebrigeSchuesse = farbe;
    else if (shape == ShapeKleiner5)
        for (int i = 0; i <= 4; ++i) Konfigdaten.Ringfarben[i] = farbe;
    else {
        // Shape5 to Shape10 in ring order, so position i writes Ringfarben[5+i]: Shape8 at
        // position 3 writes index 8.
        const ColorCircle* ringe[] = {Shape5, Shape6, Shape7, Shape8, Shape9, Shape10};
        for (int i = 0; i < 6; ++i)
            if (ringe[i] == shape) Konfigdaten.Ringfarben[5 + i] = farbe;
    }
}

void TPelk32EinstellungenDlg::EditSchproscheibeExit()
{
    // At least 1, and at most 5 for target type 3 or higher, otherwise 2: an entry of 4 with type
    // 1 becomes 2.
    int64_t n = std::max<int64_t>(zahl(EditSchproscheibe), 1);
    n = std::min<int64_t>(n, Scheibentyp() >= 3 ? 5 : 2);
    EditSchproscheibe->setText(QString::number(n));
}

void TPelk32EinstellungenDlg::CheckBoxShowScheibeClick() { RadioGroupSchussbild->setEnabled(CheckBoxShowScheibe->isChecked()); }

void TPelk32EinstellungenDlg::ButtonDruckerClick()
{
    // The edit's text goes in as the starting choice; after a confirmed dialog the name is taken
    // from CurrentPrinterName.
    if (ShowPrinterSetupDialog(EditDrucker->text())) EditDrucker->setText(CurrentPrinterName());
}

bool TPelk32EinstellungenDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Runs for the dialog and for each child; F1, F2 and F4 are used up whatever has focus, even
    // while the matching button is disabled.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_F1:
            ButtonHilfeClick();
            return true;
        case Qt::Key_F2:
            if (ButtonMaschineSuchen->isEnabled()) ButtonMaschineSuchen->click();
            return true;
        case Qt::Key_F4:
            if (ButtonMaschinentest->isEnabled()) ButtonMaschinentest->click();
            return true;
        default:
            break;
        }
    }
    if (watched == EditSchproscheibe && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing focus to another window or to a popup does not count as leaving the edit, so
        // switching applications leaves the text alone.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) EditSchproscheibeExit();
    }
    return QDialog::eventFilter(watched, event);
}
