/*
 * Wraps a nonblocking eventfd whose counter is nonzero while the event is set. Set adds one and
 * Reset reads it back to zero. IsSet and WaitFor only poll it for readability, so neither of them
 * consumes the signal.
 */
#include "WakeEvent.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

WakeEvent::WakeEvent() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_fd < 0) throw std::runtime_error("eventfd");
}

WakeEvent::~WakeEvent()
{
    close(m_fd);
}

void WakeEvent::Set()
{
    const uint64_t one = 1;
    // A full counter is still set; nothing else can fail here.
    [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
}

void WakeEvent::Reset()
{
    uint64_t v;
    // Nonblocking, so on an event that is not set the read returns at once instead of blocking.
    [[maybe_unused]] ssize_t n = read(m_fd, &v, sizeof v);
}

bool WakeEvent::IsSet() const
{
    return WaitFor(std::chrono::milliseconds(0));
}

bool WakeEvent::WaitFor(std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    pollfd p{m_fd, POLLIN, 0};
    for (;;) {
        // The time left to a fixed deadline, so a poll cut short by a signal (EINTR) waits only
        // the rest. Any other error counts as not set.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now()).count();
        const int r = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}
