#include "SerialPort.h"

#include "MainThreadQueue.h"
#include "WakeEvent.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
std::string OpenErrorText(const AnsiString& port, int code)
{
    return AnsiString::Format("Unable to open com port %s: %s (%d)", port.c_str(), std::strerror(code), code).str();
}

speed_t Speed(TBaudRate b)
{
    switch (b) {
    case br2400: return B2400;
    case br9600: return B9600;
    case br38400: return B38400;
    }
    return B9600;
}

// Waits for the main thread to finish a call handed to it with smThreadSync.
struct SyncCall {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
};
}

EComPort::EComPort(const AnsiString& port, int code)
    : std::runtime_error(OpenErrorText(port, code)), m_port(port), m_code(code)
{
}

TCustomComPort::TCustomComPort(QObject*) : m_sync(std::make_unique<MainThreadQueue>()), m_stop(std::make_unique<WakeEvent>())
{
}

TCustomComPort::~TCustomComPort()
{
    SetConnected(false);
}

void TCustomComPort::SetConnected(bool value)
{
    if (value == Connected()) return;
    if (value) {
        Open();
        if (OnAfterOpen) OnAfterOpen(this);
    } else {
        if (OnBeforeClose) OnBeforeClose(this);
        Close();
    }
}

void TCustomComPort::Open()
{
    const std::filesystem::path path = SerialDevicePath(m_port);
    if (path.empty()) throw EComPort(m_port, ENOENT);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EComPort(m_port, errno);
    auto fail = [&](int code) {
        ::close(fd);
        throw EComPort(m_port, code);
    };
    if (!isatty(fd)) fail(ENOTTY);
    // flock keeps out other programs also where TIOCEXCL does not (root); both end with close.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) fail(errno == EWOULDBLOCK ? EBUSY : errno);
    ioctl(fd, TIOCEXCL);

    termios t{};
    if (tcgetattr(fd, &t) != 0) fail(errno);
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, Speed(BaudRate));
    cfsetospeed(&t, Speed(BaudRate));
    if (tcsetattr(fd, TCSANOW, &t) != 0) fail(errno);

    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) == 0) {   // a pseudo-terminal has no modem lines
        const int dtr = TIOCM_DTR, rts = TIOCM_RTS;
        ioctl(fd, FlowControl.ControlDTR == dtrEnable ? TIOCMBIS : TIOCMBIC, &dtr);
        ioctl(fd, FlowControl.ControlRTS == rtsEnable ? TIOCMBIS : TIOCMBIC, &rts);
    }
    // A port starts empty, as a freshly opened Windows port does.
    tcflush(fd, TCIFLUSH);

    m_fd = fd;
    m_lineLost = false;
    ++m_session;
    m_stop->Reset();
    m_rxHandler = OnRxChar;
    m_dsrHandler = OnDSRChange;
    m_lostHandler = OnLineLost;
    if (Events != 0) m_eventThread = std::thread([this] { EventLoop(); });
}

void TCustomComPort::Close()
{
    m_stop->Set();
    if (m_eventThread.joinable()) m_eventThread.join();
    ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    ++m_session;
    m_rxHandler = nullptr;
    m_dsrHandler = nullptr;
    m_lostHandler = nullptr;
}

void TCustomComPort::EventLoop()
{
    const int ep = epoll_create1(EPOLL_CLOEXEC);
    if (ep < 0) return;
    // Edge-triggered: an event means new bytes arrived, as with a Windows receive event, so
    // bytes that a handler leaves waiting do not spin this loop.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLET;
    ev.data.fd = m_fd;
    epoll_ctl(ep, EPOLL_CTL_ADD, m_fd, &ev);
    ev.events = EPOLLIN;
    ev.data.fd = m_stop->Fd();
    epoll_ctl(ep, EPOLL_CTL_ADD, m_stop->Fd(), &ev);

    bool watchDsr = (Events & evDSR) && m_dsrHandler;
    bool dsr = Signals() & csDSR;
    for (;;) {
        epoll_event got[2];
        // Modem-line changes cannot be polled on a tty; they are looked at every 50 ms.
        const int n = epoll_wait(ep, got, 2, watchDsr ? 50 : -1);
        if (n < 0 && errno != EINTR) break;
        if (m_stop->IsSet()) break;
        bool rx = false, lost = false;
        for (int i = 0; i < n; ++i)
            if (got[i].data.fd == m_fd) {
                rx = true;
                lost |= (got[i].events & (EPOLLHUP | EPOLLERR)) != 0;
            }
        if (rx && (Events & evRxChar) && m_rxHandler) {
            const int count = InputCount();
            if (count > 0) Dispatch([this, count] { m_rxHandler(this, count); });
        }
        if (lost) {
            // The device is gone: what it sent last was handed on above; the descriptor is not
            // watched any more, so the loop only waits for the close.
            epoll_ctl(ep, EPOLL_CTL_DEL, m_fd, nullptr);
            watchDsr = false;
            LineLostNow();
            continue;
        }
        if (watchDsr) {
            const bool now = Signals() & csDSR;
            if (now != dsr) {
                dsr = now;
                Dispatch([this, now] { m_dsrHandler(this, now); });
            }
        }
    }
    ::close(ep);
}

void TCustomComPort::Dispatch(const std::function<void()>& fn)
{
    if (SyncMethod == smNone) {
        fn();
        return;
    }
    // smThreadSync: the main thread runs the handler while this thread waits for it, or for
    // the close, which drops the call.
    auto call = std::make_shared<SyncCall>();
    PostToMainThread([call, fn] {
        fn();
        std::lock_guard lock(call->m);
        call->done = true;
        call->cv.notify_all();
    });
    std::unique_lock lock(call->m);
    while (!call->done && !m_stop->IsSet())
        call->cv.wait_for(lock, std::chrono::milliseconds(20));
}

void TCustomComPort::LineLostNow()
{
    // Not handed to the main thread: a worker that noticed it may be the one the main thread
    // is about to wait for.
    if (!m_lineLost.exchange(true) && m_lostHandler) m_lostHandler(this);
}

void TCustomComPort::PostToMainThread(std::function<void()> fn, bool afterClose)
{
    const uint64_t session = m_session.load();
    if ((session & 1) == 0) return;   // closed
    m_sync->Post([this, session, afterClose, fn = std::move(fn)] {
        if (afterClose || m_session.load() == session) fn();
    });
}

void TCustomComPort::DeliverReceived()
{
    m_sync->RunPending();
}

int TCustomComPort::InputCount() const
{
    int n = 0;
    if (m_fd < 0 || ioctl(m_fd, FIONREAD, &n) != 0) return 0;
    return n;
}

int TCustomComPort::Read(void* buffer, int count)
{
    if (m_fd < 0 || count <= 0) return 0;
    auto* b = static_cast<char*>(buffer);
    for (;;) {
        ssize_t n;
        do n = ::read(m_fd, b, static_cast<size_t>(count));
        while (n < 0 && errno == EINTR);
        // Nothing waiting gives 0 (no minimum count) or EAGAIN; EIO is a line that went away.
        if (n < 0 && errno != EAGAIN) LineLostNow();
        if (n <= 0) return 0;
        if (DiscardNull) n = std::remove(b, b + n, '\0') - b;
        if (n > 0) return static_cast<int>(n);
        // Only NUL bytes so far: take what follows them.
    }
}

int TCustomComPort::Write(const void* buffer, int count)
{
    if (m_fd < 0) return 0;
    const auto* p = static_cast<const char*>(buffer);
    int sent = 0;
    // A peer that takes nothing for a second ends the write: no thread hangs on a dead line.
    while (sent < count) {
        const ssize_t n = ::write(m_fd, p + sent, static_cast<size_t>(count - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            LineLostNow();
            break;
        }
        pollfd pf{m_fd, POLLOUT, 0};
        if (poll(&pf, 1, 1000) <= 0) break;
    }
    return sent;
}

void TCustomComPort::ClearBuffer(bool input, bool output)
{
    if (m_fd < 0) return;
    if (input && output) tcflush(m_fd, TCIOFLUSH);
    else if (input) tcflush(m_fd, TCIFLUSH);
    else if (output) tcflush(m_fd, TCOFLUSH);
}

void TCustomComPort::TransmitChar(char c)
{
    Write(&c, 1);
}

TComSignals TCustomComPort::Signals() const
{
    int lines = 0;
    if (m_fd < 0 || ioctl(m_fd, TIOCMGET, &lines) != 0) return 0;
    TComSignals s = 0;
    if (lines & TIOCM_CTS) s |= csCTS;
    if (lines & TIOCM_DSR) s |= csDSR;
    if (lines & TIOCM_RNG) s |= csRing;
    if (lines & TIOCM_CAR) s |= csRLSD;
    return s;
}

bool TCustomComPort::WaitForInput(std::chrono::milliseconds timeout, int cancelFd)
{
    if (m_fd < 0 || m_lineLost) return false;
    const auto until = std::chrono::steady_clock::now() + timeout;
    pollfd p[2] = {{m_fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    // One poll() in the common case: a poller's every wait goes through here.
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        const int r = poll(p, cancelFd >= 0 ? 2 : 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
        if (r < 0 && errno != EINTR) return false;
        if (r == 0) return false;
        if (r < 0) continue;
        if (cancelFd >= 0 && p[1].revents) return false;
        // A line that hung up also reads as readable, with nothing to read.
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // What the device sent before it went away is still read.
            if (InputCount() > 0) return true;
            LineLostNow();
            return false;
        }
        if (p[0].revents & POLLIN) return true;
    }
}

std::filesystem::path SerialDevicePath(const AnsiString& port)
{
    std::string name = port.Trim().str();
    if (name.size() > 3 && (name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o') &&
        (name[2] == 'M' || name[2] == 'm')) {
        int64_t n = 0;
        if (parseInt64(std::string_view(name).substr(3), n) && n >= 1 && n <= 256)
            return "/dev/ttyS" + std::to_string(n - 1);
        return {};
    }
    if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
    if (name.empty()) return {};
    // The configuration file holds this name: it may only name a device below /dev.
    const std::filesystem::path rel(name);
    if (rel.is_absolute()) return {};
    for (const auto& part : rel)
        if (part == ".." || part == ".") return {};
    return std::filesystem::path("/dev") / rel;
}

std::vector<AnsiString> ListSerialPorts(const std::filesystem::path& sysClassTty)
{
    struct Entry {
        std::string prefix;
        int64_t number;
        std::string name;
    };
    std::vector<Entry> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(sysClassTty, ec)) {
        const std::string name = e.path().filename().string();
        // Consoles and pseudo-terminals have no device behind them.
        if (!std::filesystem::exists(e.path() / "device", ec)) continue;
        // A UART the kernel only reserved a name for reports type 0 (no hardware).
        std::ifstream type(e.path() / "type");
        int t = -1;
        if (type >> t && t == 0) continue;
        std::size_t cut = name.size();
        while (cut > 0 && std::isdigit(static_cast<unsigned char>(name[cut - 1]))) --cut;
        int64_t number = -1;
        if (cut < name.size() && !parseInt64(std::string_view(name).substr(cut), number)) number = -1;
        found.push_back({name.substr(0, cut), number, name});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    std::vector<AnsiString> out;
    for (auto& f : found) out.emplace_back(f.name);
    return out;
}
