#pragma once
// "Drucken F8" of the line-up dialog: the program registers DruckeMannschaftsaufstellung as the
// dialog's print handler at start.
#include "DruckDaten.h"

class QWidget;
struct Aufstellung;

// The print data of a line-up as the dialog shows it, with its discipline's name, printer and leader.
_druck_daten DruckDatenAusAufstellung(const Aufstellung& a);
// The print command: printer of the discipline, print dialog, the sheet, the printer stored back.
void DruckeMannschaftsaufstellung(QWidget* dlg, const Aufstellung& a);
