#pragma once
// The picture and name windows that accompany the results-entry window: sizeable tool windows
// that stay on top, open where they were last, and leave the keyboard to the entry window.
#include <QColor>
#include <QSize>

class QDialog;
class QWidget;
struct _fensterpos;

void RichteBegleitfensterEin(QDialog* w, const QColor& hintergrund, const _fensterpos& platz, QSize minimum);
// The place to store when the window hides: unchanged while it stands where the screen's edge put it.
_fensterpos BegleitfensterPlatz(const QWidget* w);
