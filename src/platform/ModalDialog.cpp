#include "ModalDialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
std::function<int(QDialog&)> g_handler;
// Each modal window shown, with the window that was active before it; nested ones last.
std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> g_modal;
}

int ExecModal(QDialog& dialog)
{
    if (g_handler) return g_handler(dialog);
    return dialog.exec();
}

void SetModalDialogHandler(std::function<int(QDialog&)> handler) { g_handler = std::move(handler); }

void ModalWindowShown(QWidget* modal)
{
    std::erase_if(g_modal, [modal](const auto& e) { return !e.first || e.first == modal; });
    QWidget* vorher = QApplication::activeWindow();
    g_modal.emplace_back(modal, vorher == modal ? nullptr : vorher);
}

void ModalWindowHidden(QWidget* modal)
{
    const auto it = std::find_if(g_modal.rbegin(), g_modal.rend(), [modal](const auto& e) { return e.first == modal; });
    if (it == g_modal.rend()) return;
    const QPointer<QWidget> vorher = it->second;
    g_modal.erase(std::next(it).base());
    if (vorher && vorher->isVisible() && !vorher->isActiveWindow()) vorher->activateWindow();
}
