#include "PelkApplication.h"

#include "MessageBox.h"

#include <exception>

bool PelkApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowExceptionBox(e.what());
    } catch (...) {
        ShowExceptionBox("Unbekannter Fehler");
    }
    return false;
}
