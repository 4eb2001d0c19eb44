/*
 * Installs the toolkit message box, beep and line-edit font at start. notify routes each event
 * through the window bookkeeping before and after the toolkit delivers it.
 */
#include "PelkApplication.h"

#include "Activation.h"
#include "QtMessageBox.h"
#include "TextFit.h"
#include "WindowPlacement.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <QFont>
#include <QWidget>

#include <exception>

PelkApplication::PelkApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    SetStandardMessageBox(ShowQtMessageBox);
    services::setStandardBeep([] { QApplication::beep(); });
    // Full hinting applies only to QLineEdit's font; other widgets keep the application font.
    QFont f = font("QLineEdit");
    f.setHintingPreference(QFont::PreferFullHinting);
    setFont(f, "QLineEdit");
}

bool PelkApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        ShowTextStart(receiver, event);
        const QEvent::Type e = event->type();
        QWidget* fenster = nullptr;
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) fenster = static_cast<QWidget*>(receiver);
        // Activation counts only while the window is still the active one. Deactivation counts
        // only once it no longer is.
        if (fenster && e == QEvent::WindowActivate && fenster == activeWindow()) WindowActivated(fenster);
        if (fenster && e == QEvent::WindowDeactivate && fenster != activeWindow()) WindowDeactivated(fenster);
        // Only real mouse presses count, not synthetic ones. A click inside a window that is not
        // active reports that window.
        if (e == QEvent::MouseButtonPress && event->spontaneous() && receiver->isWidgetType()) {
            QWidget* geklickt = static_cast<QWidget*>(receiver)->window();
            if (geklickt != activeWindow()) WindowClicked(geklickt);
        }
        // An exception from here on skips the hide and show steps below.
        const bool result = QApplication::notify(receiver, event);
        // After the window's own handlers, which may hide further windows first.
        if (fenster && e == QEvent::Hide && !event->spontaneous()) WindowHidden(fenster);
        // After the window's own show handler, which may have resized or placed it; and when a
        // shown window grows (the entry window widens for more series).
        if ((e == QEvent::Show || e == QEvent::Resize) && receiver->isWidgetType()) {
            auto* w = static_cast<QWidget*>(receiver);
            const Qt::WindowType t = w->windowType();
            // A Resize is handled only for a visible top-level window, dialog or tool window; a
            // Show is always handled.
            if ((t == Qt::Window || t == Qt::Dialog || t == Qt::Tool) && (e == QEvent::Show || w->isVisible()))
                KeepOnScreen(w);
        }
        return result;
    } catch (const std::exception& e) {
        ShowExceptionBox(e.what());
    } catch (...) {
        ShowExceptionBox("Unbekannter Fehler");
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}
