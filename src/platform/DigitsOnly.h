#pragma once
// Number fields that take only the digits 0 to 9, typed or pasted. Tab, Shift+Tab, the arrows,
// Home, End, Ctrl+A/C/V/X and Backspace keep working; a paste with anything but digits is refused
// as a whole.
class QLineEdit;

// maxTyped > 0 limits what the user can type; a longer text set by the program stays whole
// and can still be shortened.
void SetDigitsOnly(QLineEdit* edit, int maxTyped = 0);
