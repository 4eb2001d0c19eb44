// The results-entry window with a DISAG machine: opening its port with the discipline's settings,
// shot records into the lane, the correction of a doubtful shot, machine errors, "Info" and "Reset".
#include "DisagSchuss.h"
#include "ErgRingeDlg.h"
#include "PelkRingEditDlg.h"
#include "Ringwert.h"
#include "app/Konfig.h"
#include "data/Database.h"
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
int32_t GanzeZahl(const AnsiString& text)
{
    int64_t n = 0;
    return parseInt64(text.str(), n) && n >= INT32_MIN && n <= INT32_MAX ? static_cast<int32_t>(n) : 0;
}
}

void TErgRingeDlg::MaschinenDatensatzBehandeln(const MaschinenDatensatz& d)
{
    if (RikaSamDatensatzBehandeln(d)) return;
    switch (d.art) {
    case MaschinenDatensatz::Daten: Rm3WinCom1Data(&Rm3WinCom1, d.text); break;
    case MaschinenDatensatz::Korrektur: {
        AnsiString ringwert = d.text;
        Rm3WinCom1Edit(&Rm3WinCom1, d.schussnr, ringwert);
        if (d.antwort) d.antwort(ringwert);
        break;
    }
    case MaschinenDatensatz::Fehler: Rm3WinCom1Error(&Rm3WinCom1, d.fehlercode); break;
    }
}

void TErgRingeDlg::OeffnungFehlgeschlagen(const AnsiString& port)
{
    services::beep();
    ShowMessageBox(port.IsEmpty() ? AnsiString("Keine Comnr. gefunden!")
                                  : AnsiString::Format("Konnte %s nicht \xf6" "ffnen!", port.c_str()),
                   AnsiString::FromQString(QApplication::applicationDisplayName()), MB_OK);
    // "Reset" stays: with the machine plugged in again it opens the port.
    Info->setEnabled(false);
}

bool TErgRingeDlg::OeffneRm3Win()
{
    return OeffneMaschinenport(Rm3WinCom1);
}

bool TErgRingeDlg::SchliesseRm3Win()
{
    const bool offen = Rm3WinCom1.Connected();
    Rm3WinCom1.SetConnected(false);
    // The machine was told it had sent them: the records received so far land now, in the lane
    // they were shot for (before the lane changes or the question is asked).
    Rm3WinCom1.DeliverReceived();
    return offen;
}

void TErgRingeDlg::OpenRm3WinPort(const AnsiString& Port)
{
    SchliesseRm3Win();
    CheckBoxDrucker->setEnabled(true);
    Rm3WinCom1.SetPort(Port);
    OeffneRm3Win();
    services::wait(600ms);
}

void TErgRingeDlg::SetRm3WinEinstellungen(int32_t diszNr)
{
    const SqlTable d = VereinDb.Query("SELECT AnzSerien, Schproscheibe, Teilergrenze, Scheibentypindex FROM Disznamen WHERE Nr = ?;",
                                      {SqlInt(diszNr)});
    // Without the discipline the machine keeps what it has.
    if (d.Empty()) return;
    const int64_t schproscheibe = d.Int(0, 1), teilergrenze = d.Int(0, 2), typ = d.Int(0, 3);
    const bool offen = SchliesseRm3Win();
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
        OeffneRm3Win();
    }
}

void TErgRingeDlg::Rm3WinCom1Data(TCustomComPort*, const AnsiString& Data)
{
    int unlesbar = 0;  // the lane's shot, from 1, whose record could not be read
    if (IstDisagSchuss(Data)) {
        StatusPanel0->setText("Bitte warten...");
        if (SchussIndex < 0) {
            SchussIndex = 0;
            AktSchussIndex = 0;
        }
        const int felder = std::min(AnzSerien * 10, static_cast<int>(RingEdits.size()));
        // The series picture starts each new series empty.
        if (RadioIndex() == 1 && SchussIndex % 10 == 0 && SchussIndex < felder && ErgScheibeDlg) {
            for (int i = SchussIndex; i < SchussIndex + 10; ++i) ErgScheibeDlg->PutSchussMarke({0, 0, 0, i, 0});
            ErgScheibeDlg->DrawScheibe();
            ErgScheibeDlg->DrawSchussMarken(SchussIndex, SchussIndex + 10);
        }
        const DisagSchuss d = LeseDisagSchuss(Data);
        EingabeStatus = std::max<int32_t>(Konfigdaten.MaschTyp, 0);
        if (SchussIndex < felder) {
            QLineEdit* feld = RingEdits[static_cast<std::size_t>(SchussIndex)];
            if (d.Lesbar) {
                feld->setText((Zehntelflag ? FormatZehntel(d.Ringwert_z, 4) : AnsiString::Format("%d", d.Ringwert)).ToQString());
                // Shot and Teiler rows in one transaction.
                const pelk32_teiler t{Tindex, Streifennr, SchussIndex, d.Teilerwert, d.Gflag};
                WriteSchuss({Tindex, Streifennr, SchussIndex, d.Ringwert, d.Ringwert_z, d.x, d.y, d.Kflag}, &t);
            } else {
                // No ring value a target can give: no phantom shot; the user types it.
                unlesbar = SchussIndex + 1;
                services::beep();
            }
            MaschSchussIndex = SchussIndex;
            SetFeldFarbe(AktSchussIndex, InfoFarbe());
            AktSchussIndex = SchussIndex;
            SetFeldFarbe(AktSchussIndex, AktFarbe());
            if (ErgScheibeDlg && AktSchussIndex > 0 && (RadioIndex() == 0 || SchussIndex % 10 != 0))
                ErgScheibeDlg->DrawSchuss(AktSchussIndex - 1);
            if (FeldSichtbar(SchussIndex)) {
                // The handler enters the field itself, at once: in a window that is not active
                // the focus events come only when the user returns, and must not move the next
                // shot's place then. A typed value the user left unsaved by clicking elsewhere is kept.
                if (QWidget* f = focusWidget(); !isActiveWindow() && f != feld && FeldIndex(f) >= 0)
                    SaveSchuss(FeldIndex(f));
                EditRingeEnter(feld);
                if (!feld->hasFocus()) {
                    m_maschinenFokus = feld;
                    feld->setFocus(Qt::OtherFocusReason);
                    m_maschinenFokus = nullptr;
                }
                if (ErgScheibeDlg) ErgScheibeDlg->SelectSchuss(MaschSchussIndex);
            }
        } else {
            // The lane is full: the shot is neither shown nor stored.
            services::beep();
        }
        ++SchussIndex;
    }
    if (unlesbar > 0)
        StatusPanel0->setText(AnsiString::Format("Schuss %d nicht lesbar, bitte von Hand eingeben", unlesbar).ToQString());
    else
        StatusPanel0->setText(Data.str().rfind("MEL", 0) == 0 ? "Bitte Scheibe zum bedrucken in Maschine einlegen!"
                                                                : "Maschine bereit zur Scheibeneingabe !");
}

void TErgRingeDlg::Rm3WinCom1Edit(TCustomComPort*, int Schussnr, AnsiString& Ringwert)
{
    // The shot's number in the lane, from 1.
    const int k = Schussnr + SchussIndex - GanzeZahl(Rm3WinCom1.GetInitString()->Gesamtschusszahl());
    const int feld = k - 1;
    // A shot outside the lane's fields is none of this lane: the machine keeps its value.
    if (feld < 0 || feld >= std::min(AnzSerien * 10, static_cast<int>(RingEdits.size()))) return;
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
        RingEdits[static_cast<std::size_t>(feld)]->setText(Ringwert.ToQString());
        CalcSerienSummen();
        CorrectSchuss(feld, Ringwert, alt);
        if (k > AktSchussIndex && FeldSichtbar(SchussIndex)) FokusAufFeld(SchussIndex);
        if (RingwertGanz(Ringwert) != RingwertGanz(alt)) {
            ZeichneBereich(feld, RadioIndex());
            if (ErgScheibeDlg) ErgScheibeDlg->DrawSerienSummen();
        }
    }
    // The red mark goes; the current shot stays grey.
    SetFeldFarbe(feld, InfoFarbe());
    SetFeldFarbe(AktSchussIndex, AktFarbe());
}

void TErgRingeDlg::Rm3WinCom1Error(TCustomComPort*, int ErrorCode)
{
    if (DisagInfoAktiv == 1) return;
    // A second error of the same opening, or one of an opening the user closed meanwhile.
    if (!Rm3WinCom1.Connected()) return;
    SchliesseRm3Win();
    services::beep();
    Info->setEnabled(false);
    if (ErrorCode == ERROR_LINE_LOST) StatusPanel0->setText("Keine Verbindung zur Maschine, F10 = Reset");
    ShowMessageBox(AnsiString::Format("Auswertmaschine Disag RM II/III/IV\nan %s nicht gefunden!", Konfigdaten.ComNr.c_str()),
                   "Fehler", MB_OK | MB_ICONERROR);
}

void TErgRingeDlg::ResetRm3Win()
{
    SchliesseRm3Win();
    services::wait(300ms);
    Info->setEnabled(true);
    OeffneRm3Win();
}

void TErgRingeDlg::ShowRm3WinInfo()
{
    SchliesseRm3Win();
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
    const bool offen = OeffneRm3Win();
    ShowMessageBox(meldung, "Disag-Info", MB_OK | MB_ICONINFORMATION);
    if (offen) ResetRm3Win();
}
