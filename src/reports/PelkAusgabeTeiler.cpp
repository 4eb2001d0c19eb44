// The output dialog's Teiler ranking file and its large result display.
#include "Pelk32AusgabeGrossDlg.h"
#include "PelkAusgabeDlg.h"
#include "RmeDatei.h"
#include "Teilerwertung.h"
#include "app/Konfig.h"

#include <QHideEvent>

// Rebuilds TeilerListe from the chosen match before the save dialog opens, so the list kept in the
// dialog is the one the file gets; the header line is built once and the writer captures it and
// daten by reference.
void TPelkAusgabeDlg::Teilerwertungspeichernunter1Click()
{
    const AusgabeMatch match = Match();
    const _druck_daten druck = GetDruckDaten(match.Tindex);
    TeilerListe = FillTeilersortlist(match, druck);
    _rmefilemachdaten daten = GetRmefilemachdaten(match.Tindex);
    const AnsiString kopfzeile = TeilerwertungKopfzeile(druck);
    SpeichernUnter(
        "Teilerwertung speichern unter", "Teilerwertung (*.csv)|*.csv",
        TeilerwertungDateiname(match.Mschnameheim, match.Mschnamegast).ToQString(), "csv", daten.Diszindex,
        [&](const QString& pfad) {
            // The writer receives the path as chosen; WriteTeilerwertungCsv appends ".csv" where
            // it lacks one, and the second callback gives SpeichernUnter that same completed path.
            daten.Dateiname = AnsiString(pfad.toLocal8Bit().toStdString());
            return WriteTeilerwertungCsv(TeilerListe, daten, kopfzeile);
        },
        [](const QString& pfad) { return RmePfad(MitCsvEndung(AnsiString(pfad.toLocal8Bit().toStdString()))); });
}

void TPelkAusgabeDlg::Groanzeige1Click()
{
    if (!Pelk32AusgabeGrossDlg) return;
    if (Pelk32AusgabeGrossDlg->isVisible()) Pelk32AusgabeGrossDlg->hide();
    else Pelk32AusgabeGrossDlg->show();
}

void TPelkAusgabeDlg::RefreshGrossanzeigeWennSichtbar()
{
    if (Pelk32AusgabeGrossDlg && Pelk32AusgabeGrossDlg->isVisible()) Pelk32AusgabeGrossDlg->RefreshGrossanzeige();
}

void TPelkAusgabeDlg::FormClose()
{
    const bool sichtbar = Pelk32AusgabeGrossDlg && Pelk32AusgabeGrossDlg->isVisible();
    // GrossanzeigeAus becomes 1 when the large display was hidden at closing and 0 when it was
    // showing; it is read before the hide below changes it.
    Konfigdaten.GrossanzeigeAus = sichtbar ? 0 : 1;
    if (Pelk32AusgabeGrossDlg) Pelk32AusgabeGrossDlg->hide();
}

void TPelkAusgabeDlg::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // Only a hide the program makes, such as closing the dialog, records and hides the large
    // display; a spontaneous one from the window system, like minimising, leaves both alone.
    if (!e->spontaneous()) FormClose();
}
