#include "MainThreadQueue.h"

#include "MessageBox.h"

#include <QCoreApplication>
#include <QSocketNotifier>

MainThreadQueue::MainThreadQueue()
    : m_notifier(std::make_unique<QSocketNotifier>(m_wake.Fd(), QSocketNotifier::Read))
{
    if (auto* app = QCoreApplication::instance()) m_notifier->moveToThread(app->thread());
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { RunPending(); });
}

MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::Post(std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back(std::move(fn));
    m_wake.Set();
}

void MainThreadQueue::RunPending()
{
    m_wake.Reset();
    // One call at a time: a call that runs a nested event loop (a modal dialog) lets the
    // following calls run inside it, still in order.
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(m_mutex);
            if (m_items.empty()) return;
            fn = std::move(m_items.front());
            m_items.pop_front();
        }
        // An error goes to the application's exception box here and the calls behind it
        // still run: the toolkit's dispatch must not be unwound.
        try {
            fn();
        } catch (const std::exception& e) {
            ShowExceptionBox(e.what());
        } catch (...) {
            ShowExceptionBox("Unbekannter Fehler");
        }
    }
}
