// The results-entry window and whichever machine is configured: records into the queue, the
// port opened and closed, and the shots of any family shown in the lane.
#include "ErgRingeDlg.h"
#include "Ringwert.h"
#include "app/Konfig.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

void TErgRingeDlg::MaschinenAnschliessen()
{
    // Every record, correction, error and status goes through the queue, so that none lands while a
    // box is open.
    auto anschliessen = [this](TMachineComPort& com, int typ) {
        auto schieben = [this, typ](MaschinenDatensatz::Art art, AnsiString text, int code) {
            MaschinenDatensatz d;
            d.art = art;
            d.maschTyp = typ;
            d.text = std::move(text);
            d.fehlercode = code;
            MaschinenWarteschlange.Push(std::move(d));
        };
        com.OnData = [schieben](TCustomComPort*, const AnsiString& satz) { schieben(MaschinenDatensatz::Daten, satz, 0); };
        com.OnError = [this, typ, schieben](TCustomComPort*, int code) {
            // The DISAG probe of "Info" reports its own result.
            if (typ == 0 && DisagInfoAktiv == 1) return;
            schieben(MaschinenDatensatz::Fehler, {}, code);
        };
        com.OnStatus = [schieben](TCustomComPort*, int status) { schieben(MaschinenDatensatz::Status, {}, status); };
    };
    anschliessen(Rm3WinCom1, 0);
    anschliessen(RikaCom1, 1);
    anschliessen(SamCom1, 2);
    Rm3WinCom1.OnEditAsync = [this](TCustomComPort*, int schussnr, const AnsiString& ringwert, TRm3WinCom::TEditAnswer antwort) {
        MaschinenDatensatz d;
        d.art = MaschinenDatensatz::Korrektur;
        d.schussnr = schussnr;
        d.text = ringwert;
        d.antwort = std::move(antwort);
        MaschinenWarteschlange.Push(std::move(d));
    };
    // As placed on the window: the DISAG reads tenths and Teiler in tenths without a Teiler mark,
    // the RIKA reads tenths.
    Rm3WinCom1.GetInitString()->SetRingauswertung(raZR);
    Rm3WinCom1.GetInitString()->SetTeilerauswertung(taZT);
    Rm3WinCom1.GetInitString()->SetTeilermarkierung(false);
    RikaCom1.GetEinstellungen()->SetZehntelwertung(zwZRT);
}

namespace {
const char* const kMaschineStumm = "Die Maschine antwortet nicht, bitte Verbindung pr\xfc" "fen";
const char* const kVerbindungPruefen = "Verbindung zur Maschine wird gepr\xfc" "ft ...";
const char* const kOhneVerbindung = "Keine Verbindung zur Maschine, F10 = Reset";
const char* const kMaschineBereit = "Maschine bereit zur Scheibeneingabe !";
}

void TErgRingeDlg::MaschinenDatensatzBehandeln(const MaschinenDatensatz& d)
{
    if (d.art == MaschinenDatensatz::Status) {
        MaschinenStatus(d);
        return;
    }
    // Each record goes to the family that sent it.
    Familie(d.maschTyp).Handle(d);
}

void TErgRingeDlg::MaschinenStatus(const MaschinenDatensatz& d)
{
    // Only the configured machine's open port counts: the answer of a port closed meanwhile (an
    // error, "Reset", "Info") is old news.
    MachineSide& seite = Familie(d.maschTyp);
    if (&seite != &Maschine() || !seite.Com().Connected() || m_verbindung == Verbindung::Ohne) return;
    // A machine that answers or falls silent changes only a status line that speaks of the
    // connection; a hint on a shot stays.
    const bool zeigen = ZeigtVerbindung();
    if (d.fehlercode == TMachineComPort::STATUS_SILENT) {
        m_verbindung = Verbindung::Stumm;
        MaschineBereit();
        return;
    }
    m_verbindung = Verbindung::Bereit;
    if (zeigen) MaschineBereit();
}

bool TErgRingeDlg::ZeigtVerbindung() const
{
    const QString t = StatusPanel0->text();
    for (const char* text : {kMaschineStumm, kVerbindungPruefen, kOhneVerbindung, kMaschineBereit})
        if (t == AnsiString(text).ToQString()) return true;
    return t.isEmpty();
}

void TErgRingeDlg::VerbindungPruefen()
{
    m_verbindung = Verbindung::Pruefen;
    MaschineBereit();
}

void TErgRingeDlg::OeffnungFehlgeschlagen(const AnsiString& port)
{
    services::beep();
    ShowMessageBox(port.IsEmpty() ? AnsiString("Keine Comnr. gefunden!")
                                  : AnsiString::Format("Konnte %s nicht \xf6" "ffnen!", port.c_str()),
                   AnsiString::FromQString(QApplication::applicationDisplayName()), MB_OK);
    // "Reset" stays: with the machine plugged in again it opens the port.
    Info->setEnabled(false);
    m_verbindung = Verbindung::Ohne;
    MaschineBereit();
}

bool TErgRingeDlg::OeffneMaschinenport(TCustomComPort& com)
{
    try {
        // An empty name would open nothing.
        if (com.Port().IsEmpty()) throw EComPort(com.Port(), 0);
        com.SetConnected(true);
        Awm->setEnabled(true);
        // Open again after an error: "ready" once the machine answers. Opened again for the
        // window's own reasons (a record, the lane, a setting), the machine stays as it was.
        if (m_verbindung == Verbindung::Ohne) VerbindungPruefen();
        return true;
    } catch (const EComPort&) {
        OeffnungFehlgeschlagen(com.Port());
        return false;
    }
}

bool TErgRingeDlg::OeffneFrisch(TCustomComPort& com)
{
    VerbindungPruefen();
    return OeffneMaschinenport(com);
}

bool TErgRingeDlg::PortSchliessen(TMachineComPort& com)
{
    const bool offen = com.Connected();
    com.SetConnected(false);
    // The machine was told it had sent them: the records received so far land now, in the lane
    // they were shot for (before the lane changes or a question is asked).
    com.DeliverReceived();
    return offen;
}

void TErgRingeDlg::MaschineBereit()
{
    // Records received before the port closed still land afterwards; they do not make a closed
    // port ready, nor one whose machine has not answered yet.
    const char* text = kMaschineBereit;
    switch (m_verbindung) {
    case Verbindung::Pruefen: text = kVerbindungPruefen; break;
    case Verbindung::Stumm: text = kMaschineStumm; break;
    case Verbindung::Ohne: text = kOhneVerbindung; break;
    case Verbindung::Bereit: break;
    }
    StatusPanel0->setText(AnsiString(text).ToQString());
}

void TErgRingeDlg::MaschinenfehlerMelden(TMachineComPort& com, const AnsiString& text, unsigned flags)
{
    // Silent or unplugged alike: the port stays closed until F10.
    m_verbindung = Verbindung::Ohne;
    PortSchliessen(com);
    services::beep();
    MaschineBereit();
    ShowMessageBox(text, "Fehler", flags);
}

void TErgRingeDlg::OhneFeldMerken(const MaschinenSchuss& s)
{
    // The ring value as the user reads it on the machine.
    m_ohneFeld.Add(!s.Lesbar ? AnsiString("?")
                   : Zehntelflag != 0 ? FormatZehntel(s.Ringwert_z, 1)
                                      : AnsiString::Format("%d", s.Ringwert));
}

void TErgRingeDlg::OhneFeldZeigen()
{
    MeldungOhneFeld->show();
    FussAnordnen();
}

void TErgRingeDlg::OhneFeldVergessen()
{
    m_ohneFeld.Clear();
    if (MeldungOhneFeld->isHidden()) return;
    // A keyboard user closed it: the focus goes back to the lane, as after the other controls,
    // without moving the next shot's place (past the lane's end: to the current shot).
    if (ButtonOhneFeldSchliessen->hasFocus()) FokusAufFeld(FeldSichtbar(SchussIndex) ? SchussIndex : std::max(Lane.Grey, 0));
    MeldungOhneFeld->hide();
    FussAnordnen();
}

void TErgRingeDlg::MeldungAnlegen()
{
    QWidget* c = StatusBar1->parentWidget();
    m_fussOben = StatusBar1->y();
    MeldungOhneFeld = new QFrame(c);
    MeldungOhneFeld->setObjectName("MeldungOhneFeld");
    MeldungOhneFeld->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette p = MeldungOhneFeld->palette();
    p.setColor(QPalette::Window, InfoFarbe());
    MeldungOhneFeld->setPalette(p);
    MeldungOhneFeld->setAutoFillBackground(true);
    LabelOhneFeld = new QLabel(MeldungOhneFeld);
    LabelOhneFeld->setObjectName("LabelOhneFeld");
    QFont f = LabelOhneFeld->font();
    f.setBold(true);
    LabelOhneFeld->setFont(f);
    LabelOhneFeld->setWordWrap(true);
    LabelOhneFeld->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ButtonOhneFeldSchliessen = new QToolButton(MeldungOhneFeld);
    ButtonOhneFeldSchliessen->setObjectName("ButtonOhneFeldSchliessen");
    ButtonOhneFeldSchliessen->setText(QString(QChar(0x00D7)));
    const QString schliessen = AnsiString("Meldung schlie\xdf" "en").ToQString();
    ButtonOhneFeldSchliessen->setToolTip(schliessen);
    ButtonOhneFeldSchliessen->setAccessibleName(schliessen);
    ButtonOhneFeldSchliessen->setAutoRaise(true);
    // Reached by Tab, never by a click: a click leaves the focus where the user types.
    ButtonOhneFeldSchliessen->setFocusPolicy(Qt::TabFocus);
    connect(ButtonOhneFeldSchliessen, &QToolButton::clicked, this, [this] { OhneFeldVergessen(); });
    MeldungOhneFeld->hide();
}

void TErgRingeDlg::FussAnordnen()
{
    QWidget* c = StatusBar1->parentWidget();
    const int breite = c->width();
    int hoehe = 0;
    if (!MeldungOhneFeld->isHidden()) {
        constexpr int rand = 4, zeilen = 3;
        const QSize knopf = ButtonOhneFeldSchliessen->sizeHint();
        const int textBreite = breite - 4 * rand - knopf.width();
        const QFontMetrics fm(LabelOhneFeld->font());
        auto textHoehe = [&](const AnsiString& t) {
            return fm.boundingRect(QRect(0, 0, textBreite, 100000), int(Qt::AlignLeft | Qt::TextWordWrap), t.ToQString()).height();
        };
        // Every value while they fit a few lines; otherwise as many of the first ones as fit, "…"
        // and the newest, and the whole list as tool tip.
        const auto passt = [&](const AnsiString& t) { return textHoehe(t) <= zeilen * fm.lineSpacing(); };
        AnsiString text = m_ohneFeld.Text();
        if (!passt(text)) {
            int passen = 1;   // the most first values known to fit (one always stands)
            for (int bis = m_ohneFeld.Count() - 2; passen < bis;) {
                const int mitte = (passen + bis + 1) / 2;
                if (passt(m_ohneFeld.Text(mitte))) passen = mitte;
                else bis = mitte - 1;
            }
            text = m_ohneFeld.Text(passen);
        }
        LabelOhneFeld->setText(text.ToQString());
        LabelOhneFeld->setToolTip(text == m_ohneFeld.Text() ? QString() : m_ohneFeld.Text().ToQString());
        const int th = std::max(textHoehe(text), knopf.height());
        hoehe = th + 2 * rand;
        MeldungOhneFeld->setGeometry(0, m_fussOben, breite, hoehe);
        LabelOhneFeld->setGeometry(rand, rand, textBreite, th);
        ButtonOhneFeldSchliessen->setGeometry(breite - rand - knopf.width(), rand + (th - knopf.height()) / 2, knopf.width(),
                                              knopf.height());
    }
    StatusBar1->setGeometry(0, m_fussOben + hoehe, breite, StatusBar1->height());
    c->resize(breite, StatusBar1->geometry().bottom() + 1);
    const int alt = height();
    setFixedHeight(c->y() + c->height());
    // A window near the screen's bottom grows upwards, so that the line and the status line show.
    if (!isVisible() || height() <= alt) return;
    if (const QScreen* s = screen()) {
        const int ueber = frameGeometry().bottom() - s->availableGeometry().bottom();
        if (ueber > 0) move(x(), std::max(s->availableGeometry().top(), y() - ueber));
    }
}

void TErgRingeDlg::MaschinenSchuesseUebernehmen(const std::vector<MaschinenSchuss>& schuesse, int nichtUebernommen)
{
    const std::vector<LaneModel::ShotResult> ergebnisse = Lane.MachineRecord(schuesse, Konfigdaten.MaschTyp, 2);
    int unlesbar = -1;
    bool ohneFeld = false;
    int zuletzt = -1;
    for (std::size_t j = 0; j < ergebnisse.size(); ++j) {
        const LaneModel::ShotResult& r = ergebnisse[j];
        switch (r.Outcome) {
        case LaneModel::ShotOutcome::Unreadable:
            if (unlesbar < 0) unlesbar = r.Field;
            services::beep();
            break;
        case LaneModel::ShotOutcome::NoField:
            OhneFeldMerken(schuesse[j]);
            ohneFeld = true;
            break;
        case LaneModel::ShotOutcome::Stored:
        case LaneModel::ShotOutcome::Failed:
            // A Teiler the machine could not read: the shot has no position.
            if (!schuesse[j].TeilerGelesen) services::beep();
            break;
        case LaneModel::ShotOutcome::Repeated: break;
        }
        if (r.Field >= 0) zuletzt = r.Field;
    }
    if (zuletzt >= 0) FokusFuerMaschinenschuss(zuletzt);
    CalcSerienSummen();
    GrauZeigen();
    ZeichneBereich(MaschSchussIndex, RadioIndex());
    if (ErgScheibeDlg) ErgScheibeDlg->SelectSchuss(MaschSchussIndex);
    MaschineBereit();
    if (ohneFeld) {
        services::beep();
        OhneFeldZeigen();
    }
    if (unlesbar >= 0)
        StatusPanel0->setText(AnsiString::Format("Schuss %d nicht lesbar, bitte von Hand eingeben", unlesbar + 1).ToQString());
    if (nichtUebernommen > 0) {
        // The record's head and its blocks disagree: what the machine shot is not all here.
        services::beep();
        StatusPanel0->setText(
            AnsiString::Format("%d Sch\xfcsse des Datensatzes nicht \xfc" "bernommen, bitte von Hand eingeben", nichtUebernommen)
                .ToQString());
    }
}

void TErgRingeDlg::DisagSchussZeigen(const LaneModel::ShotResult& r, const MaschinenSchuss& s, int alteGrau)
{
    if (r.Field >= 0) {
        GrauZeigen();
        // The shot before in the colour of the other shots, unless a new series picture starts.
        if (ErgScheibeDlg && alteGrau >= 0 && alteGrau != r.Field && (RadioIndex() == 0 || r.Field % 10 != 0))
            ErgScheibeDlg->DrawSchuss(alteGrau);
        FokusFuerMaschinenschuss(r.Field);
        if (ErgScheibeDlg) ErgScheibeDlg->SelectSchuss(r.Field);
    }
    CalcSerienSummen();
    switch (r.Outcome) {
    case LaneModel::ShotOutcome::NoField:
        services::beep();
        OhneFeldMerken(s);
        OhneFeldZeigen();
        MaschineBereit();
        break;
    case LaneModel::ShotOutcome::Unreadable:
        // No ring value a target can give: no phantom shot; the user types it.
        services::beep();
        StatusPanel0->setText(AnsiString::Format("Schuss %d nicht lesbar, bitte von Hand eingeben", r.Field + 1).ToQString());
        break;
    default: MaschineBereit(); break;
    }
}
