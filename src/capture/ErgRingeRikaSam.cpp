// The results-entry window with a RIKA SAG 1 or a SAM 4000: the port, the machine's settings of
// the discipline, records of several shots into the lane, machine errors, "Info" and "Reset".
#include "ErgRingeDlg.h"
#include "Ringwert.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Wartezeit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace std::chrono_literals;

namespace {
// Closes a machine's port for as long as it lives and opens it again on every way out, when it
// was open and the window still shows.
struct PortPause {
    TErgRingeDlg& dlg;
    TMachineComPort& com;
    bool offen;
    std::function<bool(TMachineComPort&)> oeffnen;
    PortPause(TErgRingeDlg& d, TMachineComPort& c, std::function<bool(TMachineComPort&)> o)
        : dlg(d), com(c), offen(c.Connected()), oeffnen(std::move(o))
    {
        com.SetConnected(false);
    }
    ~PortPause()
    {
        if (offen && dlg.isVisible()) oeffnen(com);
    }
};
}

void TErgRingeDlg::RikaSamAnschliessen()
{
    // Records and errors go through the queue like those of the DISAG machine.
    auto anschliessen = [this](TMachineComPort& com, int typ) {
        com.OnData = [this, typ](TCustomComPort*, const AnsiString& data) {
            MaschinenDatensatz d;
            d.art = MaschinenDatensatz::Daten;
            d.maschTyp = typ;
            d.text = data;
            MaschinenWarteschlange.Push(std::move(d));
        };
        com.OnError = [this, typ](TCustomComPort*, int code) {
            MaschinenDatensatz d;
            d.art = MaschinenDatensatz::Fehler;
            d.maschTyp = typ;
            d.fehlercode = code;
            MaschinenWarteschlange.Push(std::move(d));
        };
    };
    anschliessen(RikaCom1, 1);
    anschliessen(SamCom1, 2);
    // As placed on the window: the RIKA reads tenths.
    RikaCom1.GetEinstellungen()->SetZehntelwertung(zwZRT);
}

bool TErgRingeDlg::RikaSamDatensatzBehandeln(const MaschinenDatensatz& d)
{
    if (d.maschTyp != 1 && d.maschTyp != 2) return false;
    const bool rika = d.maschTyp == 1;
    if (d.art == MaschinenDatensatz::Daten) {
        if (rika) RikaCom1Data(&RikaCom1, d.text);
        else SamCom1Data(&SamCom1, d.text);
    } else if (d.art == MaschinenDatensatz::Fehler) {
        // An error of a port closed meanwhile (Reset, Info, hiding) is old news.
        if (rika && RikaCom1.Connected()) RikaCom1Error(&RikaCom1, d.fehlercode);
        if (!rika && SamCom1.Connected()) SamCom1Error(&SamCom1, d.fehlercode);
    }
    return true;
}

bool TErgRingeDlg::OeffneMaschinenport(TCustomComPort& com)
{
    try {
        // An empty name would open nothing.
        if (com.Port().IsEmpty()) throw EComPort(com.Port(), 0);
        com.SetConnected(true);
        Awm->setEnabled(true);
        return true;
    } catch (const EComPort&) {
        OeffnungFehlgeschlagen(com.Port());
        return false;
    }
}

// ---- RIKA SAG 1 ----

void TErgRingeDlg::OpenRikaPort(const AnsiString& Port)
{
    Info->setVisible(true);
    Info->setEnabled(true);
    CheckBoxDrucker->setEnabled(false);
    RikaCom1.SetPort(Port);
    OeffneMaschinenport(RikaCom1);
}

void TErgRingeDlg::SetRikaEinstellungen(int32_t diszNr)
{
    RikaCom1.SetPort(AnsiString(Konfigdaten.ComNr));
    const SqlTable d = VereinDb.Query("SELECT Schproscheibe, Teilergrenze, Scheibentypindex FROM Disznamen WHERE Nr = ?;",
                                      {SqlInt(diszNr)});
    // Without the discipline the machine keeps what it has.
    if (d.Empty()) return;
    const int64_t typ = d.Int(0, 2);
    int64_t s = d.Int(0, 0), g = s;
    if (typ == 0 || typ == 1) {
        s = std::min<int64_t>(s, 2);
        g = s * 10;
    }
    // While the port is open each value goes out at once; otherwise at the next opening.
    TRikaConfig& e = *RikaCom1.GetEinstellungen();
    if (s >= 1 && s <= 5) e.SetSchuss(static_cast<RikaSchuss>(s - 1));
    if (g >= 0 && g <= 200) e.SetSerie(static_cast<int32_t>(g));
    const int64_t teiler = d.Int(0, 1);
    if (teiler >= 0 && teiler <= 6500) e.SetTeiler(static_cast<int32_t>(teiler));
    e.SetZehntelwertung(Zehntelflag != 0 ? zwZRT : zwZT);
}

void TErgRingeDlg::RikaCom1Data(TCustomComPort*, const AnsiString& Data)
{
    // The polling rests while the record's shots go in.
    PortPause pause(*this, RikaCom1, [this](TMachineComPort& c) { return OeffneMaschinenport(c); });
    MaschinenSchuesseUebernehmen(LeseRikaDatensatz(Data), false);
}

void TErgRingeDlg::RikaCom1Error(TCustomComPort*, int)
{
    RikaCom1.SetConnected(false);
    services::beep();
    ShowMessageBox(AnsiString::Format("Auswertmaschine Rika SAG 1\nan %s nicht gefunden!", Konfigdaten.ComNr.c_str()), "Fehler",
                   MB_OKCANCEL);
}

void TErgRingeDlg::ResetRika()
{
    RikaCom1.SetConnected(false);
    RikaCom1.DeliverReceived();  // confirmed records land before the port opens again
    services::wait(300ms);
    RikaCom1.SetPort(AnsiString(Konfigdaten.ComNr));
    Info->setVisible(true);
    Info->setEnabled(true);
    if (OeffneMaschinenport(RikaCom1)) SetRikaEinstellungen(DiszNr);
}

void TErgRingeDlg::ShowRikaInfo()
{
    const SqlTable d = VereinDb.Query("SELECT Scheibentypindex FROM Disznamen WHERE Nr = ?;", {SqlInt(Konfigdaten.AktDisziplinIndex)});
    const char* namen[] = {"Lufgewehr 10er Streifen", "Lufgewehr 5er Streifen", "Lufgewehr Einzelscheibe", "Luftpistolenscheibe"};
    const int64_t typ = d.Empty() ? -1 : d.Int(0, 0);
    const char* name = typ >= 0 && typ < 4 ? namen[typ] : "";
    const TRikaConfig& e = *RikaCom1.GetEinstellungen();
    PortPause pause(*this, RikaCom1, [this](TMachineComPort& c) { return OeffneMaschinenport(c); });
    pause.offen = true;   // after the box the machine runs again, also after an earlier error
    AnsiString version;
    bool gefunden = false;
    try {
        gefunden = RikaCom1.Test(version);
    } catch (const EComPort&) {
        gefunden = false;
    }
    const char* comNr = Konfigdaten.ComNr.c_str();
    if (gefunden && !version.IsEmpty()) {
        int64_t v = 0;
        if (!parseInt64(version.Trim().str(), v)) v = 100;
        ShowMessageBox(AnsiString::Format("Schnittstelle: %s\nMaschinentyp: SAG1, Version: V%1.2f\nScheibentyp: %s\nSerie: %d\n"
                                          "Schuss pro Scheibe: %d\nTeilergrenze: %d\n",
                                          comNr, static_cast<double>(v) * 0.01, name, e.Serie(), static_cast<int>(e.Schuss()) + 1,
                                          e.Teiler()),
                       "Rika-Info", MB_OK | MB_ICONINFORMATION);
    } else {
        ShowMessageBox(AnsiString::Format("Auswertmaschine Rika SAG \nan %s nicht gefunden!", comNr), "Fehler", MB_OK | MB_ICONERROR);
    }
}

// ---- SAM 4000 ----

void TErgRingeDlg::OpenSamPort(const AnsiString& Port)
{
    // The SAM 4000 has no "Info" of its own in the menu (the other machines show it again).
    Info->setVisible(false);
    CheckBoxDrucker->setEnabled(false);
    SamCom1.SetPort(Port);
    OeffneMaschinenport(SamCom1);
}

void TErgRingeDlg::SetSamEinstellungen(int32_t)
{
    SamCom1.SetPort(AnsiString(Konfigdaten.ComNr));
}

void TErgRingeDlg::SamCom1Data(TCustomComPort*, const AnsiString& Data)
{
    PortPause pause(*this, SamCom1, [this](TMachineComPort& c) { return OeffneMaschinenport(c); });
    MaschinenSchuesseUebernehmen(LeseSamDatensatz(Data, MaschinenScheibentyp), true);
}

void TErgRingeDlg::SamCom1Error(TCustomComPort*, int)
{
    SamCom1.SetConnected(false);
    services::beep();
    ShowMessageBox(AnsiString::Format("Auswertmaschine Sam 4000\nan %s nicht gefunden!", Konfigdaten.ComNr.c_str()), "Fehler",
                   MB_OKCANCEL);
}

void TErgRingeDlg::ResetSam()
{
    SamCom1.SetConnected(false);
    SamCom1.DeliverReceived();  // confirmed records land before the port opens again
    services::wait(300ms);
    SamCom1.SetPort(AnsiString(Konfigdaten.ComNr));
    OeffneMaschinenport(SamCom1);
}

void TErgRingeDlg::ShowSamInfo()
{
    PortPause pause(*this, SamCom1, [this](TMachineComPort& c) { return OeffneMaschinenport(c); });
    pause.offen = true;   // after the boxes the machine runs again, also after an earlier error
    bool gefunden = false;
    try {
        gefunden = SamCom1.Test();
    } catch (const EComPort&) {
        gefunden = false;
    }
    const char* comNr = Konfigdaten.ComNr.c_str();
    const AnsiString text = AnsiString::Format(gefunden ? "Auswertmaschine SAM 4000\nan %s gefunden!"
                                                        : "Auswertmaschine SAM 4000\nan %s nicht gefunden!",
                                               comNr);
    ShowMessageBox(text, gefunden ? "Info" : "Fehler", MB_OK | (gefunden ? MB_ICONINFORMATION : MB_ICONERROR));
    ShowMessageBox(text, "Sam-Info", MB_OK | MB_ICONINFORMATION);
}

// ---- the shots of a record ----

void TErgRingeDlg::MaschinenSchuesseUebernehmen(const std::vector<MaschinenSchuss>& schuesse, bool nurGezeichnete)
{
    const int felder = std::min(AnzSerien * 10, static_cast<int>(RingEdits.size()));
    for (int i = 0; i < felder; ++i) SetFeldFarbe(i, InfoFarbe());
    if (SchussIndex < 0) SchussIndex = 0;
    int unlesbar = -1;
    for (const MaschinenSchuss& m : schuesse) {
        const int k = SchussIndex;
        EingabeStatus = std::max<int32_t>(Konfigdaten.MaschTyp, 0);
        if (!m.Lesbar) {
            // No ring value: nothing is stored, the user types it (the position still moves on).
            unlesbar = k;
            services::beep();
        } else if (k < felder) {
            if (!m.TeilerGelesen) services::beep();
            // The SAM fills the field only for a shot it could place on the target.
            if (!nurGezeichnete || m.Kflag == 1)
                RingEdits[static_cast<std::size_t>(k)]->setText(
                    (Zehntelflag ? FormatZehntel(m.Ringwert_z, 2) : AnsiString::Format("%d", m.Ringwert)).ToQString());
            const pelk32_teiler t{Tindex, Streifennr, k, m.Teilerwert, m.Gflag};
            WriteSchuss({Tindex, Streifennr, k, m.Ringwert, m.Ringwert_z, m.x, m.y, m.Kflag}, &t);
            MaschSchussIndex = k;
        } else {
            // The lane is full.
            services::beep();
        }
        if (FeldSichtbar(k)) {
            QLineEdit* feld = RingEdits[static_cast<std::size_t>(k)];
            if (feld->hasFocus()) EditRingeEnter(feld);
            else feld->setFocus(Qt::OtherFocusReason);
        }
        SchussIndex = k + 1;
        AktSchussIndex = SchussIndex;
    }
    CalcSerienSummen();
    if (MaschSchussIndex >= 0 && MaschSchussIndex < felder) SetFeldFarbe(MaschSchussIndex, AktFarbe());
    ZeichneBereich(MaschSchussIndex, RadioIndex());
    if (ErgScheibeDlg) ErgScheibeDlg->SelectSchuss(MaschSchussIndex);
    EingabeStatus = -10 - Konfigdaten.MaschTyp;
    StatusPanel0->setText(unlesbar >= 0 ? AnsiString::Format("Schuss %d nicht lesbar, bitte von Hand eingeben", unlesbar + 1).ToQString()
                                        : QString("Maschine bereit zur Scheibeneingabe !"));
}
