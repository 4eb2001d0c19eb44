/*
 * Makes a dialog a titled tool window that stays on top, does not take focus when shown, and has
 * the given background and minimum size. It converts between the stored _fensterpos and a QRect
 * through the placement helpers.
 */
#include "Begleitfenster.h"

#include "app/Konfig.h"
#include "platform/WindowPlacement.h"

#include <QDialog>

void RichteBegleitfensterEin(QDialog* w, const QColor& hintergrund, const _fensterpos& platz, QSize minimum)
{
    w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    w->setWindowTitle("Ergebniseingabe");
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, hintergrund);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    w->setMinimumSize(minimum);
    PlaceAsStored(w, QRect(platz.Left, platz.Top, platz.Width, platz.Height));
}

_fensterpos BegleitfensterPlatz(const QWidget* w)
{
    const QRect r = PlaceToRemember(w);
    return {r.x(), r.y(), r.width(), r.height()};
}
