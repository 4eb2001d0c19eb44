#include "DigitsOnly.h"

#include "InputFilter.h"

void SetDigitsOnly(QLineEdit* edit, int maxTyped)
{
    // Other scripts' digits are no number the program reads.
    FilterInput(edit, [](QChar c) { return c >= QChar('0') && c <= QChar('9') ? QString(c) : QString(); }, maxTyped);
}
