#pragma once
// Without a window manager nothing gives a window of the program the activation: a window that
// hides leaves the keyboard with none, so that keys reach a window only through the pointer, its
// shortcuts are dead and its focus moves unreported. The application object reports every window
// of the program that is activated, deactivated or hidden; when the window that had the activation
// hides, the window that was active before it gets the activation back, else the window it was
// opened over, else the main window. The activation is never taken from another application: a
// window that hides after the user went there changes nothing.
class QWidget;

// The window that takes the activation when no other is left.
void SetMainWindowForActivation(QWidget* main);
void WindowActivated(QWidget* window);
void WindowDeactivated(QWidget* window);
void WindowHidden(QWidget* window);
// A click on a window that is not active asks for its activation (the toolkit does so itself);
// the window counts as having it from then on, as it may close before the activation arrives.
void WindowClicked(QWidget* window);
