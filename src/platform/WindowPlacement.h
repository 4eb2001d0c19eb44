#pragma once
// Where windows open: centred on the screen or over another window.
class QWidget;

void CenterOnScreen(QWidget* w);
// Centred over the other window; on the screen when there is none.
void CenterOver(QWidget* w, const QWidget* over);
