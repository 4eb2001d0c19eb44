#pragma once
// Where windows open: centred on the screen or over another window, and always inside the
// screen's available area, whatever a configuration file brought from a larger screen says.
#include <QRect>

class QWidget;

void CenterOnScreen(QWidget* w);
// Centred over the other window; on the screen when there is none.
void CenterOver(QWidget* w, const QWidget* over);

// Pulls a top-level window into the available area of its screen: a window that does not fit
// gets the area's size (its content scrolls where the window cannot shrink). The application
// calls this for every window it shows.
void KeepOnScreen(QWidget* w);
// Places the window as stored ({x, y} of the frame, client size); PlaceToRemember gives these
// values back as long as the user neither moves nor resizes the window, also where the window's
// size limits or the screen's edge changed them.
void PlaceAsStored(QWidget* w, const QRect& stored);
// The window's place as it should be remembered: {x, y} of the frame and the client size.
// While the window stands where KeepOnScreen pulled it, this is the place asked for before,
// so stored values change only when the user moves or resizes the window.
QRect PlaceToRemember(const QWidget* w);
// Beside another window, in the free space of the screen; where neither side has room,
// on the side where it covers the other window least.
void PlaceBeside(QWidget* w, const QWidget* other);
