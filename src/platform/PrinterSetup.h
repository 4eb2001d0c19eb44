#pragma once
// The printer set-up dialog and the current printer through one replaceable service,
// so that tests never block and need no printer.
#include <QString>
#include <functional>
#include <optional>

// Shows the printer set-up dialog preset with `current`; the chosen printer's name, or nothing
// when it was cancelled. A confirmed choice becomes the current printer of the run.
std::optional<QString> ShowPrinterSetupDialog(const QString& current);
// The printer now current: the one last chosen in the set-up dialog, else the system's default
// printer; empty when there is none.
QString CurrentPrinterName();

using PrinterSetupHandler = std::function<std::optional<QString>(const QString& current)>;
// Replace the dialog or the system's default printer (tests); empty restores the real ones.
void SetPrinterSetupHandler(PrinterSetupHandler handler);
void SetDefaultPrinterHandler(std::function<QString()> handler);
// Forgets the printer chosen during the run.
void ResetCurrentPrinter();
