/*
 * Simulates the machine's end of a serial line on a pseudo-terminal. The constructor opens the
 * line and starts a reader thread. ReadLoop records each byte from the program and passes it to
 * the handler set by SetOnByte, while Write pushes machine bytes into the master side. m_mutex
 * guards the records, the received text, the handler and the reading flag, and m_cv signals new
 * bytes. m_writeMutex keeps writes apart from Unplug and Plug, which close and reopen the line
 * after stopping the reader.
 */
#include "support/MachineSimulator.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

MachineSimulator::MachineSimulator()
{
    // Created before the reader starts, since StopReading and SetReading both write to it to break
    // the reader out of poll.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    OpenLine();
    // Drops the leading "/dev/" (five characters), so "/dev/pts/3" becomes "pts/3".
    m_portName = AnsiString(m_devicePath.substr(5));   // below /dev
    StartReading();
}

MachineSimulator::~MachineSimulator()
{
    StopReading();
    close(m_wake);
    if (m_slave >= 0) close(m_slave);
    if (m_master >= 0) close(m_master);
    if (!m_link.empty()) unlink(m_link.c_str());
}

void MachineSimulator::OpenLine()
{
    // With O_NONBLOCK on the master, Write sees EAGAIN when the line is full instead of blocking.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("pseudo-terminal");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0) throw std::runtime_error("ptsname");
    m_devicePath = name;
    // Raw from the start, so nothing written before the program opens is echoed or altered.
    m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) throw std::runtime_error("pts open");
    // cfmakeraw turns off echo, line editing and character translation, so bytes pass through
    // unchanged.
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
}

void MachineSimulator::StartReading()
{
    m_stop = false;
    m_thread = std::thread([this] { ReadLoop(); });
    // Records the thread's CPU clock for ReaderCpuSeconds; it is taken anew on each restart after
    // Plug.
    pthread_getcpuclockid(m_thread.native_handle(), &m_readerClock);
}

void MachineSimulator::StopReading()
{
    m_stop = true;
    const uint64_t one = 1;
    // One increment makes the eventfd readable, which wakes the reader's poll so it sees m_stop.
    [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
    if (m_thread.joinable()) m_thread.join();
}

AnsiString MachineSimulator::StableName()
{
    if (m_link.empty()) {
        // The counter, shared by all instances, together with the process id keeps link names
        // apart, e.g. "shm/pelk-maschine-4711-1" and then "-2".
        static std::atomic<int> counter{0};
        const std::string name = "shm/pelk-maschine-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        m_link = "/dev/" + name;
        // Removes any leftover link of that name, because symlink fails when the path already
        // exists.
        unlink(m_link.c_str());
        if (symlink(m_devicePath.c_str(), m_link.c_str()) != 0) throw std::runtime_error("link " + m_link);
        m_portName = AnsiString(name);
    }
    return m_portName;
}

void MachineSimulator::Unplug()
{
    // The reader must stop before the descriptors close, since it polls m_master.
    StopReading();
    // The write lock keeps a concurrent Write off the descriptors while they close.
    std::lock_guard wlock(m_writeMutex);
    // The name goes with the device, as with a USB adapter pulled out: the line's number may
    // be taken by another pseudo-terminal meanwhile.
    if (!m_link.empty()) unlink(m_link.c_str());
    close(m_slave);
    close(m_master);
    m_slave = m_master = -1;
}

void MachineSimulator::Plug()
{
    {
        std::lock_guard wlock(m_writeMutex);
        OpenLine();
        if (!m_link.empty()) {
            // The new link is made beside the old one and then renamed over it, so the stable name
            // is swapped in one step and is never missing.
            const std::string neu = m_link + ".neu";
            unlink(neu.c_str());
            if (symlink(m_devicePath.c_str(), neu.c_str()) != 0 || rename(neu.c_str(), m_link.c_str()) != 0)
                throw std::runtime_error("link " + m_link);
        } else {
            // Without a stable name, the port name follows the new pts number.
            m_portName = AnsiString(m_devicePath.substr(5));
        }
    }
    StartReading();
}

void MachineSimulator::SetOnByte(std::function<void(uint8_t)> handler)
{
    // Waits for a handler still running: a script's destructor removes it before its members go.
    std::lock_guard running(m_handlerMutex);
    // Taken in the same order as in ReadLoop: m_handlerMutex before m_mutex.
    std::lock_guard lock(m_mutex);
    m_onByte = std::move(handler);
}

void MachineSimulator::SetReading(bool on)
{
    {
        std::lock_guard lock(m_mutex);
        m_reading = on;
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
}

void MachineSimulator::ReadLoop()
{
    // Stored for ReaderThreadId; it reads 0 until the thread has run this line.
    m_readerTid = static_cast<int>(gettid());
    for (;;) {
        bool reading;
        {
            std::lock_guard lock(m_mutex);
            reading = m_reading;
        }
        // While paused, the master is polled for no events, so the program's bytes stay unread in
        // the line; the eventfd still wakes the loop.
        pollfd p[2] = {{m_master, static_cast<short>(reading ? POLLIN : 0), 0}, {m_wake, POLLIN, 0}};
        // No timeout: the loop wakes only on data, hang-up or the eventfd.
        poll(p, 2, -1);
        // Checked after every wake, so StopReading's signal ends the thread promptly.
        if (m_stop) return;
        if (p[1].revents) {
            uint64_t v;
            // Reading the eventfd resets its counter to zero, so the next poll blocks again.
            [[maybe_unused]] ssize_t n = read(m_wake, &v, sizeof v);
        }
        if (!reading) continue;
        if (!(p[0].revents & POLLIN)) {
            if (p[0].revents & POLLHUP) usleep(5000);   // no slave open: nothing to read yet
            continue;
        }
        uint8_t buf[256];
        const ssize_t n = read(m_master, buf, sizeof buf);
        if (n <= 0) continue;
        // Held through the handler calls, so SetOnByte waits for a running script to finish; it is
        // recursive so a handler may call SetOnByte itself.
        std::lock_guard running(m_handlerMutex);
        std::function<void(uint8_t)> handler;
        {
            std::lock_guard lock(m_mutex);
            const auto now = Clock::now();
            for (ssize_t i = 0; i < n; ++i) {
                m_records.push_back({true, buf[i], now});
                m_fromProgram += static_cast<char>(buf[i]);
            }
            // The handler is copied under m_mutex and called without it. This lets a handler call
            // Write or other members that take m_mutex.
            handler = m_onByte;
        }
        // Wakes WaitForFromProgram before the handler runs.
        m_cv.notify_all();
        if (handler)
            for (ssize_t i = 0; i < n; ++i) handler(buf[i]);
    }
}

bool MachineSimulator::Write(std::string_view bytes)
{
    std::lock_guard wlock(m_writeMutex);
    if (m_master < 0) return false;   // unplugged
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Partial writes can happen; each accepted chunk is recorded with one timestamp, and the
        // rest is retried.
        const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            std::lock_guard lock(m_mutex);
            const auto now = Clock::now();
            for (ssize_t i = 0; i < n; ++i) m_records.push_back({false, static_cast<uint8_t>(bytes[done + i]), now});
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means the line's buffer is full; any other error ends the write with false.
        if (n < 0 && errno != EAGAIN) return false;
        pollfd p{m_master, POLLOUT, 0};
        // Waits up to one second for room. A timeout or poll error returns false, and bytes
        // already written stay written and recorded.
        if (poll(&p, 1, 1000) <= 0) return false;
    }
    return true;
}

bool MachineSimulator::WriteSlowly(std::string_view bytes, std::chrono::microseconds gap)
{
    for (char c : bytes) {
        // Each byte goes through Write, so a full line fails after one second and the remaining
        // bytes are not sent.
        if (!Write(std::string_view(&c, 1))) return false;
        std::this_thread::sleep_for(gap);
    }
    return true;
}

double MachineSimulator::ReaderCpuSeconds() const
{
    timespec ts{};
    // Gives 0 when the clock cannot be read.
    if (clock_gettime(m_readerClock, &ts) != 0) return 0;
    // E.g. 2 s and 500000000 ns give 2.5.
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

std::string MachineSimulator::FromProgram() const
{
    std::lock_guard lock(m_mutex);
    return m_fromProgram;
}

std::vector<MachineSimulator::Record> MachineSimulator::Records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

void MachineSimulator::ClearRecords()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
    // Both the byte records and the received text start over, so later waits see only new bytes.
    m_fromProgram.clear();
}

bool MachineSimulator::WaitForFromProgram(const std::function<bool(const std::string&)>& pred,
                                          std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked at once under m_mutex and again after each notify from ReadLoop, so
    // bytes received before the call count.
    return m_cv.wait_for(lock, timeout, [&] { return pred(m_fromProgram); });
}

bool ProcessEventsUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    // A steady clock keeps the deadline unaffected by wall-clock changes.
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        // Each turn runs events for at most 5 ms, delivers posted events and sleeps 1 ms. pred is
        // checked before every turn, so a predicate already true returns without running the loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ProcessEventsFor(std::chrono::milliseconds time)
{
    // A predicate that never holds runs the loop for the whole time, and the result is always
    // false.
    ProcessEventsUntil([] { return false; }, time);
}
