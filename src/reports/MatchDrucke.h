#pragma once
// The printed reports of a match. Each begins and ends its own job on the canvas and returns 1
// when the job reached the printer, 0 when it could not begin, start a page or finish (the job
// is then aborted) or when the print data lie outside 1..6 series or 1..15 shooters.
#include "DruckDaten.h"
#include "MatchSheet.h"
#include "platform/PrintCanvas.h"

struct Aufstellung;

// One-page letter to the competition leader.
int PrintErgebnismeldung(const MatchSheet& sheet, _druck_daten daten, PrintCanvas& Printer);
// One-page result list with the series sums.
int PrintErgebnisliste(const MatchSheet& sheet, _druck_daten daten, PrintCanvas& Printer);
// Result graphic: table, then one panel per shooter with the series targets, over as many pages
// as needed; landscape from five series on.
int PrintErgebnisgrafik(const MatchSheet& sheet, _druck_daten daten, PrintCanvas& Printer);
// Line-up sheet from the line-up dialog's texts; empty cells print as lines to fill in by hand.
int PrintMannschaftsaufstellung(const Aufstellung& aufstellung, _druck_daten daten, PrintCanvas& Printer);
