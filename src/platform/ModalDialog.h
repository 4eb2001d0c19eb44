#pragma once
// Runs a dialog of our own modally through one replaceable service, so that tests answer it
// without a modal loop.
#include <functional>

class QDialog;

// The dialog's result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);
// Tests fill the dialog's controls and return its result; empty restores the real loop.
void SetModalDialogHandler(std::function<int(QDialog&)> handler);
