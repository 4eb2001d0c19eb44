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
QString g_chosen;

std::optional<QString> realSetupDialog(const QString& current)
{
    QPrinter printer;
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
    if (chosen && !chosen->isEmpty()) g_chosen = *chosen;
    return chosen;
}

QString CurrentPrinterName()
{
    if (!g_chosen.isEmpty()) return g_chosen;
    return g_default ? g_default() : QPrinterInfo::defaultPrinterName();
}

void SetPrinterSetupHandler(PrinterSetupHandler handler) { g_setup = std::move(handler); }
void SetDefaultPrinterHandler(std::function<QString()> handler) { g_default = std::move(handler); }
void ResetCurrentPrinter() { g_chosen.clear(); }
