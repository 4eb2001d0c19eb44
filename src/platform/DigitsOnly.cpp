#include "DigitsOnly.h"

#include <QLineEdit>
#include <QValidator>

namespace {
class DigitsValidator : public QValidator {
public:
    DigitsValidator(QLineEdit* edit, int maxTyped)
        : QValidator(edit), m_edit(edit), m_maxTyped(maxTyped), m_vorher(edit->text())
    {
        // The text before an edit: the field already holds the new one while it is checked.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_vorher = t; });
    }

    State validate(QString& input, int&) const override
    {
        for (const QChar c : input)
            if (c < QChar('0') || c > QChar('9')) return Invalid;  // also other scripts' digits
        // Only what the user types counts against the limit: that happens in the focused field. A
        // longer text set by the program is valid, so that the field takes later edits at all.
        if (m_maxTyped > 0 && m_edit->hasFocus() && input.size() > m_maxTyped && input.size() > m_vorher.size())
            return Invalid;
        return Acceptable;
    }

private:
    QLineEdit* m_edit;
    int m_maxTyped;
    QString m_vorher;
};
}

void SetDigitsOnly(QLineEdit* edit, int maxTyped)
{
    if (!edit || dynamic_cast<const DigitsValidator*>(edit->validator())) return;
    edit->setValidator(new DigitsValidator(edit, maxTyped));
}
