#include "KeyPreview.h"

#include "Help.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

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
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != m_dialog) return false;
    auto* k = static_cast<QKeyEvent*>(event);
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
