#pragma once
// Calls handed from worker threads to the main thread, in order. The queue is ours (a mutex
// and an eventfd that the main thread's event loop watches), so nothing passes through the
// toolkit's event queue from another thread.
#include "WakeEvent.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

class MainThreadQueue {
public:
    MainThreadQueue();   // on the main thread
    ~MainThreadQueue();  // calls still waiting are dropped
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void Post(std::function<void()> fn);   // any thread
    void RunPending();                       // main thread: the waiting calls, now

private:

    WakeEvent m_wake;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_items;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
