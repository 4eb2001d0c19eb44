#pragma once
// A one-way signal between threads that poll() can wait on (an eventfd): set once to tell a
// thread to stop, or to wake it from a wait on other file descriptors.
#include <chrono>

class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    void Set();                 // stays set until Reset
    void Reset();
    bool IsSet() const;
    int Fd() const { return m_fd; }
    // Sleeps for the time given; true at once when the event is (or becomes) set.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    int m_fd = -1;
};
