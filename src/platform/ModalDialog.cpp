/*
 * Runs a dialog through the installed handler when one is set, otherwise through its own modal
 * loop.
 */
#include "ModalDialog.h"

#include <QDialog>

#include <utility>

namespace {
std::function<int(QDialog&)> g_handler;
}

int ExecModal(QDialog& dialog)
{
    if (g_handler) return g_handler(dialog);
    return dialog.exec();
}

void SetModalDialogHandler(std::function<int(QDialog&)> handler) { g_handler = std::move(handler); }
