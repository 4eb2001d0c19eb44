#include "KeyPreview.h"

#include "Help.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <utility>

DialogKeyPreview::DialogKeyPreview(QDialog* dialog, QString helpTopic)
    : QObject(dialog), m_dialog(dialog), m_helpTopic(std::move(helpTopic))
{
    qApp->installEventFilter(this);
}

void DialogKeyPreview::focusNext(QWidget* cur)
{
    for (QWidget* n = cur->nextInFocusChain(); n && n != cur; n = n->nextInFocusChain()) {
        // The edit of an editable combo box hands its focus back to the box.
        if (QWidget* p = n->focusProxy(); p && p->isAncestorOf(n)) continue;
        if (n->window() == m_dialog && (n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool DialogKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // An open drop-down list closes as soon as it sees Esc, in the shortcut check; the key
        // press itself then comes to the control under the list. That Esc was the list's.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && QApplication::activePopupWidget())
            m_listClosing = true;
        return false;
    case QEvent::KeyRelease: m_listClosing = false; return false;
    case QEvent::KeyPress: break;
    default: return false;
    }
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != m_dialog) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Escape && std::exchange(m_listClosing, false)) return true;
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNext(w);
        return true;
    case Qt::Key_Escape:
        m_dialog->reject();
        return true;
    case Qt::Key_F1:
        if (!m_helpTopic.isEmpty()) ShowHelpTopic(m_dialog, m_helpTopic);
        return true;
    default:
        return false;
    }
}
