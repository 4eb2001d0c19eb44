#pragma once
// Runs a dialog of our own modally through one replaceable service, so that tests answer it
// without a modal loop.
#include <functional>

class QDialog;
class QWidget;

// The dialog's result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);
// Tests fill the dialog's controls and return its result; empty restores the real loop.
void SetModalDialogHandler(std::function<int(QDialog&)> handler);

// Without a window manager nothing gives a window its activation back when a box or modal dialog
// over it closes: keys then reach it only through the pointer, its shortcuts are dead and its
// focus moves unreported. The application object reports every modal window shown and hidden;
// the window that was active before it is activated again.
void ModalWindowShown(QWidget* modal);
void ModalWindowHidden(QWidget* modal);
