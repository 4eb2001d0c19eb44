#pragma once
// What every print command does around its print function: the printer the discipline
// remembers (else the default), the print dialog, the hourglass, the job, and the messages.
#include "DruckDaten.h"
#include "data/Disziplin.h"
#include "platform/PrintCanvas.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
struct AusgabeMatch;

// Shows "Kein Drucker installiert." when there is no printer; else selects `druckername` (or the
// default), shows the print dialog with the title and copies, and runs `drucken` on a canvas of
// the chosen printer or file. A print that returns 0 shows "Fehler beim Drucken.". The job as
// the dialog left it after a successful print; nothing after a cancel, a refusal or a failure.
std::optional<PrintJob> DruckAusfuehren(QWidget* parent, const AnsiString& druckername, const QString& titel,
                                        int kopien, bool sanduhr, const std::function<int(PrintCanvas&)>& drucken);

// Refuses print data outside 1..6 series or 1..15 shooters with a message; true when printable.
bool DruckdatenPruefen(const _druck_daten& d);

// One print command of the output dialog.
struct AusgabeDruck {
    const char* titelformat;                  // "Ergebnisliste %s-%s"
    int32_t _druck_daten::*kopien;            // copies from and back into
    int64_t Disziplin::*kopienspalte;         // the discipline's column of those copies
    bool sanduhr;
    std::function<int(const AusgabeMatch&, const _druck_daten&, PrintCanvas&)> drucken;
};
// Prints the match; parent carries the print dialog.
void AusgabeDruckbefehl(QWidget* parent, const AusgabeMatch& match, const AusgabeDruck& befehl);

// The match prints of the output dialog's "Drucken" menu.
extern const AusgabeDruck kDruckMeldung;
extern const AusgabeDruck kDruckListe;
extern const AusgabeDruck kDruckGrafik;
extern const AusgabeDruck kDruckTeiler;
