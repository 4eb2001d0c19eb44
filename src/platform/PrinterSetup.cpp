/*
 * Keeps the printer set-up and print dialogs, the default and installed printers, and the printer
 * chosen during the run behind global handlers. Each function calls its handler when one is set
 * and the toolkit's real dialog or printer query otherwise. ShowPrinterSetupDialog stores a
 * non-empty choice in g_chosen, and CurrentPrinterName prefers that until ResetCurrentPrinter
 * clears it. An empty std::function tests false, so setting an empty handler brings back the real
 * behaviour.
 */
#include "PrinterSetup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
PrinterSetupHandler g_setup;
std::function<QString()> g_default;
std::function<QStringList()> g_installed;
PrintDialogHandler g_printDialog;
QString g_chosen;

std::optional<QString> realSetupDialog(const QString& current)
{
    QPrinter printer;
    // The dialog is preset only with a printer the system knows; otherwise it opens on its own
    // default.
    if (!QPrinterInfo::printerInfo(current).isNull()) printer.setPrinterName(current);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setWindowTitle(QString::fromUtf8("Druckereinrichtung"));
    dlg.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // Only a printer is chosen here: the toolkit's "Print" button would promise a print.
    if (auto* box = dlg.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText("OK");
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    // A file as output names no printer.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return std::nullopt;
    return printer.printerName();
}
}

std::optional<QString> ShowPrinterSetupDialog(const QString& current)
{
    std::optional<QString> chosen = g_setup ? g_setup(current) : realSetupDialog(current);
    // An empty name from a handler is returned but does not become the current printer.
    if (chosen && !chosen->isEmpty()) g_chosen = *chosen;
    return chosen;
}

QString CurrentPrinterName()
{
    if (!g_chosen.isEmpty()) return g_chosen;
    return DefaultPrinterName();
}

QString DefaultPrinterName() { return g_default ? g_default() : QPrinterInfo::defaultPrinterName(); }

QStringList InstalledPrinters() { return g_installed ? g_installed() : QPrinterInfo::availablePrinterNames(); }

void SetInstalledPrintersHandler(std::function<QStringList()> handler) { g_installed = std::move(handler); }

QString SelectPrinter(const QString& name)
{
    const QStringList installed = InstalledPrinters();
    if (installed.isEmpty()) return {};
    // The match is exact and case-sensitive: with {A, B} installed, a default C and the name X,
    // the result is A.
    for (const QString& p : installed)
        if (p == name) return p;
    const QString def = DefaultPrinterName();
    return installed.contains(def) ? def : installed.first();
}

bool ShowPrintDialog(PrintJob& job, QWidget* parent)
{
    // A handler replaces the dialog entirely, and its result is the answer.
    if (g_printDialog) return g_printDialog(job);
    QPrinter printer;
    if (!job.pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.pdfFile);
    } else {
        printer.setPrinterName(job.printer);
    }
    printer.setDocName(job.title);
    printer.setCopyCount(job.copies);
    QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
    dlg.setWindowTitle("Drucken");
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dlg.exec() != QDialog::Accepted) return false;
    // Only PDF output with a file name makes a file job; anything else becomes a printer job on
    // the chosen printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        job.pdfFile = printer.outputFileName();
        job.printer.clear();
    } else {
        job.pdfFile.clear();
        job.printer = printer.printerName();
    }
    // A copy count below 1 from the dialog becomes 1.
    job.copies = printer.copyCount() < 1 ? 1 : printer.copyCount();
    return true;
}

void SetPrintDialogHandler(PrintDialogHandler handler) { g_printDialog = std::move(handler); }

void SetPrinterSetupHandler(PrinterSetupHandler handler) { g_setup = std::move(handler); }
void SetDefaultPrinterHandler(std::function<QString()> handler) { g_default = std::move(handler); }
void ResetCurrentPrinter() { g_chosen.clear(); }
