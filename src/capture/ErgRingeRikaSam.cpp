// The results-entry window with a RIKA SAG 1 or a SAM 4000: the port, the machine's settings of
// the discipline, records of several shots into the lane, machine errors, "Info" and "Reset".
#include "ErgRingeDlg.h"
#include "Ringwert.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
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


// The window's side of the RIKA SAG 1 and the SAM 4000: the port stays open while the lane
// changes, and a record's shots go in while it rests.
class PolledSide : public MachineSide {
public:
    PolledSide(TErgRingeDlg& d, TMachineComPort& c, bool rika) : dlg(d), com(c), m_rika(rika) {}
    TMachineComPort& Com() override { return com; }
    void Open(const AnsiString& port) override { m_rika ? dlg.OpenRikaPort(port) : dlg.OpenSamPort(port); }
    void Configure(int32_t diszNr) override { m_rika ? dlg.SetRikaEinstellungen(diszNr) : dlg.SetSamEinstellungen(diszNr); }
    void Reset() override { m_rika ? dlg.ResetRika() : dlg.ResetSam(); }
    void Info() override { m_rika ? dlg.ShowRikaInfo() : dlg.ShowSamInfo(); }
    void Handle(const MaschinenDatensatz& d) override
    {
        if (d.art == MaschinenDatensatz::Daten) {
            if (m_rika) dlg.RikaCom1Data(&com, d.text);
            else dlg.SamCom1Data(&com, d.text);
        } else if (d.art == MaschinenDatensatz::Fehler && com.Connected()) {
            // An error of a port closed meanwhile (Reset, Info, hiding) is old news.
            if (m_rika) dlg.RikaCom1Error(&com, d.fehlercode);
            else dlg.SamCom1Error(&com, d.fehlercode);
        }
    }
    // With the SAM 4000 typed values are shown and summed, not stored.
    bool StoresTypedValues() const override { return m_rika; }

private:
    TErgRingeDlg& dlg;
    TMachineComPort& com;
    bool m_rika;
};
}

std::unique_ptr<MachineSide> MakeRikaSide(TErgRingeDlg& dlg) { return std::make_unique<PolledSide>(dlg, dlg.RikaCom1, true); }
std::unique_ptr<MachineSide> MakeSamSide(TErgRingeDlg& dlg) { return std::make_unique<PolledSide>(dlg, dlg.SamCom1, false); }

// ---- RIKA SAG 1 ----

void TErgRingeDlg::OpenRikaPort(const AnsiString& Port)
{
    Info->setVisible(true);
    Info->setEnabled(true);
    CheckBoxDrucker->setEnabled(false);
    RikaCom1.SetPort(Port);
    // A port already open (after deleting a lane's results) stays as it is.
    if (!RikaCom1.Connected()) OeffneFrisch(RikaCom1);
}

void TErgRingeDlg::SetRikaEinstellungen(int32_t diszNr)
{
    RikaCom1.SetPort(AnsiString(Konfigdaten.ComNr));
    const auto d = Disziplin::Load(VereinDb, diszNr);
    // Without the discipline the machine keeps what it has.
    if (!d) return;
    const int64_t typ = d->Scheibentypindex;
    int64_t s = d->Schproscheibe, g = s;
    if (typ == 0 || typ == 1) {
        s = std::min<int64_t>(s, 2);
        g = s * 10;
    }
    // While the port is open each value goes out at once; otherwise at the next opening.
    TRikaConfig& e = *RikaCom1.GetEinstellungen();
    if (s >= 1 && s <= 5) e.SetSchuss(static_cast<RikaSchuss>(s - 1));
    if (g >= 0 && g <= 200) e.SetSerie(static_cast<int32_t>(g));
    const int64_t teiler = d->Teilergrenze;
    if (teiler >= 0 && teiler <= 6500) e.SetTeiler(static_cast<int32_t>(teiler));
    e.SetZehntelwertung(Zehntelflag != 0 ? zwZRT : zwZT);
}

void TErgRingeDlg::RikaCom1Data(TCustomComPort*, const AnsiString& Data)
{
    // The polling rests while the record's shots go in.
    PortPause pause(*this, RikaCom1, [this](TMachineComPort& c) { return OeffneMaschinenport(c); });
    int nichtUebernommen = 0;
    const std::vector<MaschinenSchuss> schuesse = LeseRikaDatensatz(Data, &nichtUebernommen);
    MaschinenSchuesseUebernehmen(schuesse, nichtUebernommen);
}

void TErgRingeDlg::RikaCom1Error(TCustomComPort*, int)
{
    MaschinenfehlerMelden(RikaCom1,
                          AnsiString::Format("Auswertmaschine Rika SAG 1\nan %s nicht gefunden!", Konfigdaten.ComNr.c_str()),
                          MB_OKCANCEL);
}

void TErgRingeDlg::ResetRika()
{
    PortSchliessen(RikaCom1);  // confirmed records land before the port opens again
    services::wait(300ms);
    RikaCom1.SetPort(AnsiString(Konfigdaten.ComNr));
    Info->setVisible(true);
    Info->setEnabled(true);
    if (!OeffneFrisch(RikaCom1)) return;
    SetRikaEinstellungen(DiszNr);
}

void TErgRingeDlg::ShowRikaInfo()
{
    const auto d = Disziplin::Load(VereinDb, Konfigdaten.AktDisziplinIndex);
    const char* namen[] = {"Lufgewehr 10er Streifen", "Lufgewehr 5er Streifen", "Lufgewehr Einzelscheibe", "Luftpistolenscheibe"};
    const int64_t typ = d ? d->Scheibentypindex : -1;
    const char* name = typ >= 0 && typ < 4 ? namen[typ] : "";
    const TRikaConfig& e = *RikaCom1.GetEinstellungen();
    PortPause pause(*this, RikaCom1, [this](TMachineComPort& c) { return OeffneFrisch(c); });
    // After the box the machine runs again, also after an earlier error, and is called ready
    // once it answers: the probe may just have found none.
    pause.offen = true;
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
    if (!SamCom1.Connected()) OeffneFrisch(SamCom1);
}

void TErgRingeDlg::SetSamEinstellungen(int32_t)
{
    SamCom1.SetPort(AnsiString(Konfigdaten.ComNr));
}

void TErgRingeDlg::SamCom1Data(TCustomComPort*, const AnsiString& Data)
{
    PortPause pause(*this, SamCom1, [this](TMachineComPort& c) { return OeffneMaschinenport(c); });
    int nichtUebernommen = 0;
    const std::vector<MaschinenSchuss> schuesse = LeseSamDatensatz(Data, MaschinenScheibentyp, &nichtUebernommen);
    MaschinenSchuesseUebernehmen(schuesse, nichtUebernommen);
}

void TErgRingeDlg::SamCom1Error(TCustomComPort*, int)
{
    MaschinenfehlerMelden(SamCom1,
                          AnsiString::Format("Auswertmaschine Sam 4000\nan %s nicht gefunden!", Konfigdaten.ComNr.c_str()),
                          MB_OKCANCEL);
}

void TErgRingeDlg::ResetSam()
{
    PortSchliessen(SamCom1);  // confirmed records land before the port opens again
    services::wait(300ms);
    SamCom1.SetPort(AnsiString(Konfigdaten.ComNr));
    OeffneFrisch(SamCom1);
}

void TErgRingeDlg::ShowSamInfo()
{
    PortPause pause(*this, SamCom1, [this](TMachineComPort& c) { return OeffneFrisch(c); });
    pause.offen = true;   // as after "Info" of the RIKA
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

