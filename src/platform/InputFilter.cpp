#include "InputFilter.h"

#include "platform/Services.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

std::optional<QString> FilteredText(const QString& typed, const CharRule& rule)
{
    QString text;
    for (const QChar c : typed) {
        if (!c.isPrint()) return std::nullopt;
        const QString t = rule(c);
        if (t.isEmpty()) return std::nullopt;
        text += t;
    }
    return text;
}

namespace {
// Whether the line edit would insert the key's text: as the toolkit decides it (Ctrl and
// Ctrl+Shift type nothing; AltGr does).
bool InsertsText(const QKeyEvent* k)
{
    const QString t = k->text();
    if (t.isEmpty()) return false;
    const QChar c = t.front();
    if (c.category() == QChar::Other_Format) return true;
    const auto mods = k->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier)) return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || (c.isHighSurrogate() && t.size() > 1);
}

class InputFilterObject : public QObject {
public:
    InputFilterObject(QLineEdit* edit, CharRule rule, int maxTyped)
        : QObject(edit), m_edit(edit), m_rule(std::move(rule)), m_maxTyped(maxTyped)
    {
        edit->installEventFilter(this);
        // An editable combo box has the focus for its edit and hands it keys and input-method text
        // directly, past the edit's filters.
        if (auto* box = qobject_cast<QComboBox*>(edit->parentWidget()); box && box->lineEdit() == edit)
            box->installEventFilter(this);
    }

    void Set(CharRule rule, int maxTyped)
    {
        m_rule = std::move(rule);
        m_maxTyped = maxTyped;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The event's kind first: a field being destroyed still sends events (its focus going
        // out) while it is no longer a line edit.
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
        case QEvent::Drop: break;
        default: return false;
        }
        if (m_weiter || m_edit->isReadOnly()) return false;
        switch (e->type()) {
        case QEvent::KeyPress: return Key(static_cast<QKeyEvent*>(e));
        case QEvent::InputMethod: return InputMethod(static_cast<QInputMethodEvent*>(e));
        case QEvent::MouseButtonRelease:
            // Under X the middle button pastes the selection.
            if (watched == m_edit && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                m_edit->deselect();
                Paste(QClipboard::Selection);
                return true;
            }
            return false;
        case QEvent::ContextMenu: return watched == m_edit && ContextMenu(static_cast<QContextMenuEvent*>(e));
        case QEvent::Drop: return watched == m_edit && Drop(static_cast<QDropEvent*>(e));
        default: return false;
        }
    }

private:
    // The field's text with `inserted` put in place of the selection, or at `at`.
    QString Result(const QString& inserted, int at = -1) const
    {
        QString t = m_edit->text();
        if (at < 0 && m_edit->hasSelectedText()) return t.replace(m_edit->selectionStart(), m_edit->selectionLength(), inserted);
        return t.insert(at < 0 ? m_edit->cursorPosition() : at, inserted);
    }

    bool Fits(const QString& result) const
    {
        if (result.size() > m_edit->maxLength()) return false;
        return m_maxTyped <= 0 || result.size() <= m_maxTyped || result.size() <= m_edit->text().size();
    }

    bool Key(QKeyEvent* k)
    {
        if (k->matches(QKeySequence::Paste)) {
            Paste(QClipboard::Clipboard);
            return true;
        }
        if (!InsertsText(k)) return false;
        const std::optional<QString> t = FilteredText(k->text(), m_rule);
        // A key that does not fit is dropped as the edit drops it at its maximum length.
        if (!t || !Fits(Result(*t))) return true;
        if (*t == k->text()) return false;
        m_edit->insert(*t);
        return true;
    }

    // Text of an input method is typed: what the rule drops is left out, as the keys would be.
    bool InputMethod(QInputMethodEvent* e)
    {
        const QString commit = e->commitString();
        if (commit.isEmpty()) return false;
        QString t;
        for (const QChar c : commit)
            if (const std::optional<QString> m = FilteredText(QString(c), m_rule)) t += *m;
        if (t == commit) return false;
        if (!Fits(Result(t))) t.clear();
        QInputMethodEvent gefiltert(e->preeditString(), e->attributes());
        gefiltert.setCommitString(t, e->replacementStart(), e->replacementLength());
        Weiter(gefiltert);
        return true;
    }

    void Paste(QClipboard::Mode mode)
    {
        const QString clip = QGuiApplication::clipboard()->text(mode);
        // Nothing to paste and nothing selected: the edit would do nothing either.
        if (clip.isEmpty() && !m_edit->hasSelectedText()) return;
        const std::optional<QString> t = FilteredText(clip, m_rule);
        if (!t || !Fits(Result(*t))) {
            services::beep();
            return;
        }
        m_edit->insert(*t);
    }

    // The edit's own menu, with its paste going through the rule.
    bool ContextMenu(QContextMenuEvent* e)
    {
        QPointer<QMenu> menu = m_edit->createStandardContextMenu();
        if (!menu) return false;
        for (QAction* a : menu->actions()) {
            const bool einfuegen = QObject::disconnect(a, &QAction::triggered, m_edit, &QLineEdit::paste) ||
                                   QObject::disconnect(a, SIGNAL(triggered()), m_edit, SLOT(paste()));
            if (einfuegen) connect(a, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }

    bool Drop(QDropEvent* e)
    {
        const QMimeData* daten = e->mimeData();
        if (!daten || !daten->hasText()) return false;
        // Text moved inside the field is the field's own.
        if (e->source() == m_edit && e->dropAction() == Qt::MoveAction) return false;
        const QString text = daten->text();
        const std::optional<QString> t = FilteredText(text, m_rule);
        if (!t || !Fits(Result(*t, m_edit->cursorPositionAt(e->position().toPoint())))) {
            e->ignore();
            // The edit still shows where the text would have gone.
            QDragLeaveEvent weg;
            Weiter(weg);
            services::beep();
            return true;
        }
        if (*t == text) return false;
        QMimeData gefiltert;
        gefiltert.setText(*t);
        QDropEvent d(e->position(), e->possibleActions(), &gefiltert, e->buttons(), e->modifiers());
        d.setDropAction(e->dropAction());
        Weiter(d);
        e->setDropAction(d.dropAction());
        e->setAccepted(d.isAccepted());
        return true;
    }

    // An event of our own goes to the edit past this filter.
    void Weiter(QEvent& e)
    {
        m_weiter = true;
        QCoreApplication::sendEvent(m_edit, &e);
        m_weiter = false;
    }

    QLineEdit* m_edit;
    CharRule m_rule;
    int m_maxTyped;
    bool m_weiter = false;
};
}

void FilterInput(QLineEdit* edit, CharRule rule, int maxTyped)
{
    if (!edit) return;
    for (QObject* o : edit->children())
        if (auto* f = dynamic_cast<InputFilterObject*>(o)) {
            f->Set(std::move(rule), maxTyped);
            return;
        }
    new InputFilterObject(edit, std::move(rule), maxTyped);
}
