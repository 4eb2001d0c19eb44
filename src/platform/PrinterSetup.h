#pragma once
// The printer set-up dialog and the current printer through one replaceable service,
// so that tests never block and need no printer.
#include "PrintCanvas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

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

// The system's default printer; empty when there is none.
QString DefaultPrinterName();
// The installed printers (CUPS queues).
QStringList InstalledPrinters();
void SetInstalledPrintersHandler(std::function<QStringList()> handler);  // tests; empty restores
// The installed printer whose name equals `name` exactly, else the default printer, else the
// first installed one; empty when no printer is installed.
QString SelectPrinter(const QString& name);

// Shows the print dialog for the job: the user may change the printer and the copies or print
// into a PDF file (job.pdfFile set, job.printer empty). False when cancelled.
bool ShowPrintDialog(PrintJob& job, QWidget* parent);
using PrintDialogHandler = std::function<bool(PrintJob& job)>;
void SetPrintDialogHandler(PrintDialogHandler handler);  // tests; empty restores the real dialog
