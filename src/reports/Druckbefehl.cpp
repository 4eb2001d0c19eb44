/*
 * Runs each match print through one printer flow and writes the chosen printer and copy count back
 * to the discipline. AusgabeDruckbefehl loads the print data for the match's Tindex, checks it
 * with DruckdatenPruefen, builds the title from the two team names and hands the command's print
 * function to DruckAusfuehren. DruckAusfuehren picks the printer, shows the dialog, opens the
 * canvas and reports failures. Only after a successful print are the dialog's printer and copies
 * saved, into the column the command names.
 */
#include "Druckbefehl.h"

#include "AusgabeMatch.h"
#include "DruckSchuesse.h"
#include "MatchDrucke.h"
#include "Teilerwertungsdruck.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/BusyCursor.h"
#include "platform/MessageBox.h"
#include "platform/PrinterSetup.h"


std::optional<PrintJob> DruckAusfuehren(QWidget* parent, const AnsiString& druckername, const QString& titel,
                                        int kopien, bool sanduhr, const std::function<int(PrintCanvas&)>& drucken)
{
    PrintJob job;
    job.printer = SelectPrinter(druckername.ToQString());
    if (job.printer.isEmpty()) {
        ShowMessageBox("Kein Drucker installiert.", "Fehler", MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    job.title = titel;
    // A copy count below 1, e.g. 0 or -2, goes into the dialog as 1.
    job.copies = kopien < 1 ? 1 : kopien;
    if (!ShowPrintDialog(job, parent)) return std::nullopt;
    // When the dialog leaves neither a printer nor a PDF file, the printer selected for an empty
    // name is taken, so the canvas still has a target.
    if (job.printer.isEmpty() && job.pdfFile.isEmpty()) job.printer = SelectPrinter({});
    // The hourglass lives only while the print function runs, and it is reset before any message
    // box is shown.
    std::optional<BusyCursor> cursor;
    if (sanduhr) cursor.emplace();
    int ok = 0;
    {
        // The canvas is scoped so that it is gone before the outcome is reported. A print function
        // can return without ending its document, e.g. after NewPage fails; if the canvas still
        // reports printing, Abort discards that document.
        std::unique_ptr<PrintCanvas> canvas = OpenPrintCanvas(job);
        ok = drucken(*canvas);
        if (canvas->Printing()) canvas->Abort();
    }
    cursor.reset();
    if (!ok) {
        ShowMessageBox("Fehler beim Drucken.", "Fehler", MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    return job;
}

// Checks the data against kMaxSerien and kMaxMschstaerke, the limits the prints' series and row
// arrays rely on. E.g. 7 series or 0 shooters is refused with a message that names the value.
bool DruckdatenPruefen(const _druck_daten& d)
{
    if (d.AnzSerien < 1 || d.AnzSerien > kMaxSerien) {
        ShowMessageBox(AnsiString::Format("Die Disziplin \"%s\" hat %d Serien; gedruckt werden 1 bis %d Serien.\n"
                                          "Bitte die Anzahl der Serien in den Einstellungen korrigieren.",
                                          d.Bezeichnung.c_str(), d.AnzSerien, kMaxSerien),
                       "Fehler", MB_OK | MB_ICONERROR);
        return false;
    }
    if (d.Mschstaerke < 1 || d.Mschstaerke > kMaxMschstaerke) {
        ShowMessageBox(AnsiString::Format("Die Mannschaftsst\xe4rke dieser Aufstellung ist %d; gedruckt werden 1 bis %d "
                                          "Sch\xfctzen.\nBitte die Mannschaftsaufstellung korrigieren.",
                                          d.Mschstaerke, kMaxMschstaerke),
                       "Fehler", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void AusgabeDruckbefehl(QWidget* parent, const AusgabeMatch& match, const AusgabeDruck& befehl)
{
    const int32_t tindex = match.Tindex;
    if (tindex < 0) return;
    const _druck_daten d = GetDruckDaten(tindex);
    if (!DruckdatenPruefen(d)) return;
    const QString titel =
        AnsiString::Format(befehl.titelformat, d.Mschnameheim.c_str(), d.Mschnamegast.c_str()).ToQString();
    // The pointer to member picks the command's starting copy count, e.g. AnzKpoGrafik for the
    // result list. The lambda takes d by reference, which holds because it runs only inside this
    // call.
    const auto job = DruckAusfuehren(parent, d.Druckername, titel, d.*befehl.kopien, befehl.sanduhr,
                                     [&](PrintCanvas& c) { return befehl.drucken(match, d, c); });
    if (!job) return;
    // A PDF file names no printer: the discipline keeps its printer then.
    const AnsiString drucker = job->printer.isEmpty() ? d.Druckername : AnsiString::FromQString(job->printer);
    // Only Nr and the two listed members are set, and Save is given just the printer column and
    // this command's copy column.
    Disziplin disz;
    disz.Nr = d.Diszindex;
    disz.Druckername = drucker;
    disz.*befehl.kopienspalte = job->copies;
    disz.Save(VereinDb, {&Disziplin::Druckername, befehl.kopienspalte});
}

const AusgabeDruck kDruckMeldung{"Ergebnismeldung %s-%s", &_druck_daten::AnzKpMeldung, &Disziplin::AnzKpMeldung, false,
                                 [](const AusgabeMatch& m, const _druck_daten& d, PrintCanvas& c) {
                                     return PrintErgebnismeldung(m.ErgebnisLabels, d, c);
                                 }};
const AusgabeDruck kDruckListe{"Ergebnisliste %s-%s", &_druck_daten::AnzKpoGrafik, &Disziplin::AnzKpoGrafik, true,
                               [](const AusgabeMatch& m, const _druck_daten& d, PrintCanvas& c) {
                                   return PrintErgebnisliste(m.ErgebnisLabels, d, c);
                               }};
const AusgabeDruck kDruckGrafik{"Ergebnisgrafik %s-%s", &_druck_daten::AnzKpmGrafik, &Disziplin::AnzKpmGrafik, true,
                                [](const AusgabeMatch& m, const _druck_daten& d, PrintCanvas& c) {
                                    return PrintErgebnisgrafik(m.ErgebnisLabels, d, c);
                                }};
// Uses the same copy fields as the result graphic, so both commands read and store one copy count.
const AusgabeDruck kDruckTeiler{"Teilerwertung %s-%s", &_druck_daten::AnzKpmGrafik, &Disziplin::AnzKpmGrafik, true,
                                [](const AusgabeMatch& m, const _druck_daten& d, PrintCanvas& c) {
                                    return PrintTeilerwertung(c, m, d);
                                }};
