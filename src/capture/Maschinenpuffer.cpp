#include "Maschinenpuffer.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>

Maschinenpuffer::Maschinenpuffer(QObject* parent) : QObject(parent)
{
    // A modal widget closing unblocks the other windows: then the queue may go on.
    if (qApp) qApp->installEventFilter(this);
}

Maschinenpuffer::~Maschinenpuffer()
{
    if (qApp) qApp->removeEventFilter(this);
}

bool Maschinenpuffer::Gesperrt() const
{
    return MessageBoxOpen() || QApplication::activeModalWidget() != nullptr;
}

void Maschinenpuffer::Push(MaschinenDatensatz d)
{
    m_warteschlange.push_back(std::move(d));
    if (m_inArbeit) return;  // the running loop below takes it next
    if (Gesperrt()) {
        spaeterAbarbeiten();
        return;
    }
    Abarbeiten();
}

void Maschinenpuffer::Abarbeiten()
{
    if (m_inArbeit) return;
    m_inArbeit = true;
    struct Ende { bool& f; ~Ende() { f = false; } } ende{m_inArbeit};
    while (!m_warteschlange.empty() && !Gesperrt()) {
        MaschinenDatensatz d = std::move(m_warteschlange.front());
        m_warteschlange.pop_front();
        if (m_handler) m_handler(d);
    }
    if (!m_warteschlange.empty()) spaeterAbarbeiten();
}

void Maschinenpuffer::spaeterAbarbeiten()
{
    // One queued call in the event loop: after a box that the service answered without a loop of its
    // own, or inside a modal loop (then it finds the queue still held and waits for WindowUnblocked).
    if (m_angestossen) return;
    m_angestossen = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_angestossen = false;
            if (!Gesperrt()) Abarbeiten();
        },
        Qt::QueuedConnection);
}

bool Maschinenpuffer::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::WindowUnblocked && !m_warteschlange.empty()) spaeterAbarbeiten();
    return QObject::eventFilter(o, e);
}
