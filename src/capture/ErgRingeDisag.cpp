// The results-entry window with a DISAG machine: opening its port with the discipline's settings,
// shot records into the lane, the correction of a doubtful shot, machine errors, "Info" and "Reset".
#include "DisagSchuss.h"
#include "ErgRingeDlg.h"
#include "PelkRingEditDlg.h"
#include "Ringwert.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "drivers/RecordInt.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/Services.h"
#include "platform/Wartezeit.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace std::chrono_literals;

namespace {
class DisagSide : public MachineSide {
public:
    explicit DisagSide(TErgRingeDlg& d) : dlg(d) {}
    TMachineComPort& Com() override { return dlg.Rm3WinCom1; }
    void Open(const AnsiString& port) override { dlg.OpenRm3WinPort(port); }
    void Configure(int32_t diszNr) override { dlg.SetRm3WinEinstellungen(diszNr); }
    void Reset() override { dlg.ResetRm3Win(); }
    void Info() override { dlg.ShowRm3WinInfo(); }
    void Handle(const MaschinenDatensatz& d) override
    {
        switch (d.art) {
        case MaschinenDatensatz::Daten: dlg.Rm3WinCom1Data(&dlg.Rm3WinCom1, d.text); break;
        case MaschinenDatensatz::Korrektur: {
            AnsiString ringwert = d.text;
            dlg.Rm3WinCom1Edit(&dlg.Rm3WinCom1, d.schussnr, ringwert);
            if (d.antwort) d.antwort(ringwert);
            break;
        }
        case MaschinenDatensatz::Fehler: dlg.Rm3WinCom1Error(&dlg.Rm3WinCom1, d.fehlercode); break;
        case MaschinenDatensatz::Status: break;   // the window shows it
        }
    }
    bool PausesForLaneChange() const override { return true; }
    void PrinterSwitch(bool on) override
    {
        const bool offen = dlg.Rm3WinCom1.Connected();
        dlg.Rm3WinCom1.SetConnected(false);
        dlg.Rm3WinCom1.DeliverReceived();
        dlg.Rm3WinCom1.GetInitString()->SetScheibenaufdruck(on);
        if (offen) dlg.Rm3WinCom1.SetConnected(true);
    }

private:
    TErgRingeDlg& dlg;
};
}

std::unique_ptr<MachineSide> MakeDisagSide(TErgRingeDlg& dlg) { return std::make_unique<DisagSide>(dlg); }

void TErgRingeDlg::OpenRm3WinPort(const AnsiString& Port)
{
    PortSchliessen(Rm3WinCom1);
    Info->setVisible(true);
    Info->setEnabled(true);
    CheckBoxDrucker->setEnabled(true);
    Rm3WinCom1.SetPort(Port);
    OeffneFrisch(Rm3WinCom1);
    services::wait(600ms);
}

void TErgRingeDlg::SetRm3WinEinstellungen(int32_t diszNr)
{
    const auto d = Disziplin::Load(VereinDb, diszNr);
    // Without the discipline the machine keeps what it has.
    if (!d) return;
    const int64_t schproscheibe = d->Schproscheibe, teilergrenze = d->Teilergrenze, typ = d->Scheibentypindex;
    const bool offen = PortSchliessen(Rm3WinCom1);
    TRm3WinInitstring& e = *Rm3WinCom1.GetInitString();
    // Air-rifle strips (10 and 5 targets): at most two shots a target, the whole strip counted.
    int64_t s = schproscheibe, g = schproscheibe;
    if (typ == 0 || typ == 1) {
        s = std::min<int64_t>(s, 2);
        g = s * 10;
    }
    e.SetGesamtschusszahl(AnsiString::Format("%lld", static_cast<long long>(g)));
    e.SetScheibenschusszahl(AnsiString::Format("%lld", static_cast<long long>(s)));
    e.SetScheibenaufdruck(CheckBoxDrucker->isChecked());
    e.SetScheibentext(" ");
    static const TRm3WinScheibenTyp typen[] = {stLG10, stLG5, stLGES, stLP, stZS, stKK50, stGK10};
    if (typ >= 0 && typ < 7) e.SetScheibentyp(typen[typ]);
    e.SetTeilergrenze(AnsiString::Format("%lld", static_cast<long long>(teilergrenze)));
    Rm3WinCom1.SetPort(AnsiString(Konfigdaten.ComNr));
    e.SetRingauswertung(Zehntelflag != 0 ? raZR : raGR);
    if (offen) {
        services::wait(300ms);
        OeffneMaschinenport(Rm3WinCom1);
    }
}

void TErgRingeDlg::Rm3WinCom1Data(TCustomComPort*, const AnsiString& Data)
{
    if (!IstDisagSchuss(Data)) {
        Lane.DisagLine(Data);
        if (Data.str().rfind("MEL", 0) == 0) StatusPanel0->setText("Bitte Scheibe zum bedrucken in Maschine einlegen!");
        else MaschineBereit();
        return;
    }
    // The machine sent the record again because our acknowledgement got lost: it is in the lane,
    // and the status line still says what became of it.
    if (Lane.RepeatedDisag(Data)) return;
    StatusPanel0->setText("Bitte warten...");
    // The series picture starts each new series empty.
    const int ziel = Lane.NextMachineField();
    if (RadioIndex() == 1 && ziel >= 0 && ziel % 10 == 0 && ErgScheibeDlg) {
        for (int i = ziel; i < ziel + 10; ++i) ErgScheibeDlg->PutSchussMarke({0, 0, 0, i, 0});
        ErgScheibeDlg->DrawScheibe();
        ErgScheibeDlg->DrawSchussMarken(ziel, ziel + 10);
    }
    const DisagSchuss d = LeseDisagSchuss(Data);
    const MaschinenSchuss m = AlsMaschinenSchuss(d);
    const int alteGrau = Lane.Grey;
    DisagSchussZeigen(Lane.DisagShot(Data, d.Schussnr, m, 0), m, alteGrau);
}

void TErgRingeDlg::Rm3WinCom1Edit(TCustomComPort*, int Schussnr, AnsiString& Ringwert)
{
    // The shot's field: where the machine's shot went, else counted back from the next shot's place.
    const int feld = Lane.CorrectionField(Schussnr, ParseRecordInt(Rm3WinCom1.GetInitString()->Gesamtschusszahl().str(), RecordInt::Text).value_or(0));
    // A shot outside the lane's fields is none of this lane: the machine keeps its value.
    if (feld < 0) return;
    const int k = feld + 1;   // the shot's number in the lane, from 1
    TPelkRingEditDlg* dlg = PelkRingEditDlg;
    if (!dlg) return;
    services::beep();
    dlg->setWindowTitle(AnsiString::Format("Schuss Nr. %d pr\xfc" "fen!", k).ToQString());
    dlg->SetZehntel(Zehntelflag > 0);
    dlg->EditRingwert->setText((Zehntelflag > 0 ? Ringwert : AnsiString::Format("%d", RingwertGanz(Ringwert))).ToQString());
    dlg->Label1->setText(
        AnsiString::Format("Schuss %d \nist m\xf6glicherweise fehlerhaft gelesen worden !", k).ToQString());
    const AnsiString alt = Ringwert;
    for (int i = 0; i < static_cast<int>(RingEdits.size()); ++i) SetFeldFarbe(i, InfoFarbe());
    SetFeldFarbe(feld, PruefFarbe());
    ZeichneBereich(feld, RadioIndex());
    if (ErgScheibeDlg) ErgScheibeDlg->SelectSchuss(feld);
    // Over the entry window, which stays on top.
    if (!dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) dlg->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The dialog's OK refuses a value no target can give; the machine then keeps its own.
    if (ExecModal(*dlg) == QDialog::Accepted &&
        RingwertGueltig(AnsiString::FromQString(dlg->EditRingwert->text()), Zehntelflag > 0)) {
        Ringwert = AnsiString::FromQString(dlg->EditRingwert->text());
        CorrectSchuss(feld, Ringwert, alt);
        // As a machine shot moves it: never away from a value the user is typing.
        if (k > AktSchussIndex && FeldSichtbar(SchussIndex)) FokusFuerMaschinenschuss(SchussIndex);
        if (RingwertGanz(Ringwert) != RingwertGanz(alt)) {
            ZeichneBereich(feld, RadioIndex());
            if (ErgScheibeDlg) ErgScheibeDlg->DrawSerienSummen();
        }
    }
    // The red mark goes; the current shot stays grey.
    GrauZeigen();
}

void TErgRingeDlg::Rm3WinCom1Error(TCustomComPort*, int)
{
    if (DisagInfoAktiv == 1) return;
    // A second error of the same opening, or one of an opening the user closed meanwhile.
    if (!Rm3WinCom1.Connected()) return;
    Info->setEnabled(false);
    MaschinenfehlerMelden(Rm3WinCom1,
                          AnsiString::Format("Auswertmaschine Disag RM II/III/IV\nan %s nicht gefunden!", Konfigdaten.ComNr.c_str()),
                          MB_OK | MB_ICONERROR);
}

void TErgRingeDlg::ResetRm3Win()
{
    PortSchliessen(Rm3WinCom1);
    services::wait(300ms);
    Info->setEnabled(true);
    OeffneFrisch(Rm3WinCom1);
}

void TErgRingeDlg::ShowRm3WinInfo()
{
    PortSchliessen(Rm3WinCom1);
    DisagInfoAktiv = 1;
    struct Ende {
        int32_t& f;
        ~Ende() { f = 0; }
    } ende{DisagInfoAktiv};
    AnsiString typ;
    bool gefunden = false;
    try {
        gefunden = Rm3WinCom1.Test(typ);
    } catch (const EComPort&) {
        gefunden = false;
    }
    const AnsiString port = Rm3WinCom1.Port();
    AnsiString text;
    if (gefunden) {
        if (typ.IsEmpty()) typ = "RM IV";
        text = AnsiString::Format("Auswertmaschine Disag Modell %s\nan %s gefunden!\n", typ.c_str(), port.c_str());
    } else {
        text = AnsiString::Format("Auswertmaschine Disag \nan %s nicht gefunden!\n", port.c_str());
    }
    const TRm3WinInitstring& e = *Rm3WinCom1.GetInitString();
    const char* name = "";
    switch (e.Scheibentyp()) {
    case stLG10: name = "Luftgewehr 10er Streifen"; break;
    case stLG5: name = "Luftgewehr 5er Streifen"; break;
    case stLGES: name = "Luftgewehr Einzelscheibe"; break;
    case stLP: name = "Luftpistolenscheibe"; break;
    default: break;
    }
    const AnsiString meldung = AnsiString::Format(
        "%sEinstellungen:\nScheibentyp: %s             \nSchuss pro Scheibe: %s\nTeilergrenze: %s\nScheibenaufdruck: %s\n",
        text.c_str(), name, e.Scheibenschusszahl().c_str(), e.Teilergrenze().c_str(), e.Scheibenaufdruck() ? "ja" : "nein");
    // Open while the box shows, so that shots fired meanwhile are received; they wait in the
    // window's queue until the box closes. A port that fails to open is reported here once.
    const bool offen = OeffneMaschinenport(Rm3WinCom1);
    ShowMessageBox(meldung, "Disag-Info", MB_OK | MB_ICONINFORMATION);
    if (offen) ResetRm3Win();
}
