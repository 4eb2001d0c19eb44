#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnScreen(QWidget* w)
{
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect r = w->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    w->move(r.topLeft());
}

void CenterOver(QWidget* w, const QWidget* over)
{
    if (!over || !over->isVisible()) {
        CenterOnScreen(w);
        return;
    }
    QRect r = w->frameGeometry();
    r.moveCenter(over->frameGeometry().center());
    w->move(r.topLeft());
}
