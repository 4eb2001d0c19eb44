// The results-entry window and whichever machine is configured: records into the queue, the
// port opened and closed, and the shots of any family shown in the lane.
#include "ErgRingeDlg.h"
#include "Ringwert.h"
#include "app/Konfig.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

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
}

void TErgRingeDlg::MaschinenDatensatzBehandeln(const MaschinenDatensatz& d)
{
    if (d.art == MaschinenDatensatz::Status) {
        // A machine that stays connected fell silent or answers again: only the status line tells.
        const QString stumm = AnsiString(kMaschineStumm).ToQString();
        if (d.fehlercode == TMachineComPort::STATUS_SILENT) StatusPanel0->setText(stumm);
        else if (StatusPanel0->text() == stumm) MaschineBereit();
        return;
    }
    // Each record goes to the family that sent it.
    m_maschinen[static_cast<std::size_t>(std::clamp(d.maschTyp, 0, 2))]->Handle(d);
}

void TErgRingeDlg::OeffnungFehlgeschlagen(const AnsiString& port)
{
    services::beep();
    ShowMessageBox(port.IsEmpty() ? AnsiString("Keine Comnr. gefunden!")
                                  : AnsiString::Format("Konnte %s nicht \xf6" "ffnen!", port.c_str()),
                   AnsiString::FromQString(QApplication::applicationDisplayName()), MB_OK);
    // "Reset" stays: with the machine plugged in again it opens the port.
    Info->setEnabled(false);
    m_ohneVerbindung = true;
    MaschineBereit();
}

bool TErgRingeDlg::OeffneMaschinenport(TCustomComPort& com)
{
    try {
        // An empty name would open nothing.
        if (com.Port().IsEmpty()) throw EComPort(com.Port(), 0);
        com.SetConnected(true);
        Awm->setEnabled(true);
        if (m_ohneVerbindung) {
            m_ohneVerbindung = false;
            MaschineBereit();
        }
        return true;
    } catch (const EComPort&) {
        OeffnungFehlgeschlagen(com.Port());
        return false;
    }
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
    // port ready.
    StatusPanel0->setText(m_ohneVerbindung ? "Keine Verbindung zur Maschine, F10 = Reset" : "Maschine bereit zur Scheibeneingabe !");
}

void TErgRingeDlg::MaschinenfehlerMelden(TMachineComPort& com, const AnsiString& text, unsigned flags)
{
    // Silent or unplugged alike: the port stays closed until F10.
    m_ohneVerbindung = true;
    PortSchliessen(com);
    services::beep();
    MaschineBereit();
    ShowMessageBox(text, "Fehler", flags);
}

namespace {
// The ring value of a shot that found no field, as the user reads it on the machine.
AnsiString RingwertText(const MaschinenSchuss& s, bool zehntel)
{
    if (!s.Lesbar) return "?";
    return zehntel ? FormatZehntel(s.Ringwert_z, 1) : AnsiString::Format("%d", s.Ringwert);
}

void OhneFeldMelden(QLabel* status, const MaschinenSchuss& s, bool zehntel)
{
    services::beep();
    status->setText(AnsiString::Format("Kein freies Feld mehr: Schuss %s nicht gespeichert", RingwertText(s, zehntel).c_str())
                        .ToQString());
}
}

void TErgRingeDlg::MaschinenSchuesseUebernehmen(const std::vector<MaschinenSchuss>& schuesse, int nichtUebernommen)
{
    const std::vector<LaneModel::ShotResult> ergebnisse = Lane.MachineRecord(schuesse, Konfigdaten.MaschTyp, 2);
    int unlesbar = -1;
    const MaschinenSchuss* ohneFeld = nullptr;
    int zuletzt = -1;
    for (std::size_t j = 0; j < ergebnisse.size(); ++j) {
        const LaneModel::ShotResult& r = ergebnisse[j];
        switch (r.Outcome) {
        case LaneModel::ShotOutcome::Unreadable:
            if (unlesbar < 0) unlesbar = r.Field;
            services::beep();
            break;
        case LaneModel::ShotOutcome::NoField:
            if (!ohneFeld) ohneFeld = &schuesse[j];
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
    if (ohneFeld) OhneFeldMelden(StatusPanel0, *ohneFeld, Zehntelflag != 0);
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
    case LaneModel::ShotOutcome::NoField: OhneFeldMelden(StatusPanel0, s, Zehntelflag != 0); break;
    case LaneModel::ShotOutcome::Unreadable:
        // No ring value a target can give: no phantom shot; the user types it.
        services::beep();
        StatusPanel0->setText(AnsiString::Format("Schuss %d nicht lesbar, bitte von Hand eingeben", r.Field + 1).ToQString());
        break;
    default: MaschineBereit(); break;
    }
}
