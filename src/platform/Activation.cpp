#include "Activation.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
QPointer<QWidget> g_main;
// The program's window that has the activation, or that has been asked to take it back and has
// not yet; none once the user went to another application.
QPointer<QWidget> g_active;
// Each window shown, with the window of the program that was active before it took the activation.
std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> g_before;

bool Shown(const QWidget* w) { return w && w->isVisible(); }

QWidget* Before(const QWidget* window)
{
    const auto it = std::find_if(g_before.begin(), g_before.end(), [window](const auto& e) { return e.first == window; });
    return it == g_before.end() ? nullptr : it->second.data();
}

void Forget(const QWidget* window)
{
    std::erase_if(g_before, [window](const auto& e) { return !e.first || e.first == window; });
}
}

void SetMainWindowForActivation(QWidget* main) { g_main = main; }

void WindowActivated(QWidget* window)
{
    // The window that was asked to take the activation back has it now.
    if (window == g_active) return;
    // Taken back from another application, it keeps the window it had before.
    if (Shown(g_active)) {
        Forget(window);
        g_before.emplace_back(window, g_active);
    }
    g_active = window;
}

void WindowClicked(QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip ||
        window->windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint))
        return;
    WindowActivated(window);
}

void WindowDeactivated(QWidget* window)
{
    // Deactivated while it stays on the screen and no window of the program took over: the user
    // went to another application. A window that is being hidden is deactivated on its way out,
    // before it is reported hidden.
    if (window == g_active && !window->isHidden() && !QApplication::activeWindow()) g_active = nullptr;
}

void WindowHidden(QWidget* window)
{
    if (window != g_active) {
        Forget(window);
        return;
    }
    QWidget* next = nullptr;
    QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    for (QWidget* w : {Before(window), over, g_main.data()})
        if (Shown(w) && w != window) {
            next = w;
            break;
        }
    Forget(window);
    g_active = next;
    if (next && !next->isActiveWindow()) next->activateWindow();
}
