#pragma once
// Where windows open: centred on the screen or over another window, and always inside the
// screen's available area, whatever a configuration file brought from a larger screen says.
#include <QMargins>
#include <QRect>

class QWidget;

// The frame the window manager puts around the window; before the platform knows it (the window
// is not on the screen yet), an estimate of a title bar and thin borders. One estimate for every
// caller, so that a window laid out to fit is never found too large.
QMargins WindowFrame(const QWidget* w);
// The available area of the screen the window stands on.
QRect AvailableArea(const QWidget* w);
// For a window that sizes itself to its content each time and keeps itself inside the available
// area: KeepOnScreen only moves it, never resizes it or puts its content into a scroll area.
void MarkSizedByContent(QWidget* w);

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
