/*
 * Shared plumbing of the scoring-machine components: a mutex-guarded bounded queue whose event
 * stays set while items wait, a worker thread stopped by an atomic flag plus a wake event, and a
 * worker-side byte reader over a 256-byte buffer on which record reading, dropping pauses and
 * repeat detection build. Results reach the main thread through PostSync and SyncWindowProc. The
 * probe helpers read on the caller's thread, and TProbeScope detaches and later restores the port
 * handlers around a probe.
 */
#include "MachineComPort.h"

#include <algorithm>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

bool TCommandQueue::Post(TThreadMessage m)
{
    std::lock_guard lock(m_mutex);
    // A full queue refuses rather than blocks: with 1000 messages waiting, the 1001st is dropped.
    if (m_items.size() >= MaxMessages) return false;
    m_items.push_back(std::move(m));
    m_ready.Set();
    return true;
}

std::optional<TThreadMessage> TCommandQueue::Peek()
{
    std::lock_guard lock(m_mutex);
    if (m_items.empty()) return std::nullopt;
    TThreadMessage m = std::move(m_items.front());
    m_items.pop_front();
    // The event is reset only when the last item is taken, so Wait's poll keeps waking while
    // anything is left.
    if (m_items.empty()) m_ready.Reset();
    return m;
}

std::optional<TThreadMessage> TCommandQueue::Wait(const WakeEvent& stop)
{
    pollfd p[2] = {{m_ready.Fd(), POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
    for (;;) {
        // Stop is checked before each take, so a set stop wins over waiting messages; poll with -1
        // sleeps until either fd is readable, and any wake only loops to check again.
        if (stop.IsSet()) return std::nullopt;
        if (auto m = Peek()) return m;
        poll(p, 2, -1);
    }
}

TWorkerThread::~TWorkerThread()
{
    // Owners stop and wait before freeing; this only guards against a forgotten stop.
    Terminate();
    WaitFor();
}

void TWorkerThread::Start(TThreadPriority priority)
{
    m_thread = std::thread([this, priority] {
        // Only tpLowest changes anything: nice 19 for this thread alone, addressed by its kernel
        // thread id; tpNormal keeps the inherited priority.
        if (priority == tpLowest) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        Execute();
    });
}

void TWorkerThread::WaitFor()
{
    // joinable guards a thread that was never started or is already joined, so WaitFor may be
    // called more than once.
    if (m_thread.joinable()) m_thread.join();
}

void TMachineComPort::PostSync(int kind, AnsiString text, int code)
{
    const bool keep = kind == SYNC_DATA || kind == SYNC_EDIT;
    PostToMainThread([this, kind, text = std::move(text), code] { SyncWindowProc(kind, text, code); }, keep);
}

TMachineComPort::TMachineComPort(QObject* owner) : TCustomComPort(owner)
{
    // An unplugged machine is reported at once; the component's waits end with it.
    OnLineLost = [this](TCustomComPort*) { PostSync(SYNC_ERROR, {}, ERROR_LINE_LOST); };
}

TMachineComPort::TByteWait TMachineComPort::ReadByteWait(uint8_t& b, std::chrono::milliseconds timeout,
                                                        const TWorkerThread& worker)
{
    // Buffered bytes are served first without a system call; the timeout only starts once the
    // buffer is empty.
    if (m_inPos < m_inLen) {
        b = static_cast<uint8_t>(m_in[m_inPos++]);
        return TByteWait::Byte;
    }
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (worker.Terminated() || LineLost()) return TByteWait::Stopped;
        // The rest is rounded up, so 0.3 ms left still waits 1 ms; a passed deadline clamps to 0,
        // a bare poll.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // An idle poll costs one poll() and one read(): no look at the input count first.
        if (!WaitForInput(std::max(left, std::chrono::milliseconds(0)), worker.StopEvent().Fd())) {
            if (worker.Terminated() || LineLost()) return TByteWait::Stopped;
            if (std::chrono::steady_clock::now() >= until) return TByteWait::Timeout;
            continue;
        }
        // A read of zero or fewer bytes leaves the buffer empty, since m_inPos 0 is not below it,
        // and the loop waits again toward the same deadline.
        m_inLen = Read(m_in, sizeof m_in);
        m_inPos = 0;
        if (m_inLen > 0) {
            b = static_cast<uint8_t>(m_in[m_inPos++]);
            return TByteWait::Byte;
        }
    }
}

TMachineComPort::TRecordRead TMachineComPort::ReadRecord(std::string& record, uint8_t end, std::size_t max,
                                                         std::chrono::milliseconds gap, const TWorkerThread& worker)
{
    record.clear();
    bool tooLong = false;
    for (;;) {
        uint8_t b = 0;
        switch (ReadByteWait(b, gap, worker)) {
        // Stop and stall both clear the partial record, so a caller never gets half a record.
        case TByteWait::Stopped: record.clear(); return TRecordRead::Stopped;
        case TByteWait::Timeout: record.clear(); return TRecordRead::Stalled;
        case TByteWait::Byte: break;
        }
        if (b == end) {
            if (!tooLong) return TRecordRead::Complete;
            record.clear();
            return TRecordRead::TooLong;
        }
        // An over-long record is read on to its end (or its gap) and dropped: the next poll
        // then starts on a clean line.
        if (record.size() >= max) tooLong = true;
        if (!tooLong) record += static_cast<char>(b);
    }
}

bool TMachineComPort::PauseDropping(std::chrono::milliseconds time, const TWorkerThread& worker)
{
    // The buffer is emptied first, so bytes already read before the pause are dropped too.
    m_inPos = m_inLen = 0;
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
        if (worker.Terminated() || LineLost()) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // A quiet line costs one poll() for the whole pause, and nothing is left to drop after it.
        if (WaitForInput(std::max(left, std::chrono::milliseconds(0)), worker.StopEvent().Fd())) {
            // The bytes land in m_in, but m_inPos and m_inLen stay 0, so nothing read here is ever
            // handed out.
            Read(m_in, sizeof m_in);
            continue;
        }
        if (worker.Terminated() || LineLost()) return false;
        if (std::chrono::steady_clock::now() >= until) return true;
    }
}

TMachineComPort::TPollingSpan::TPollingSpan(TMachineComPort& port) : m_port(port)
{
    // The span stamps its start here; the destructor adds the elapsed time, so time with no span
    // alive never counts toward RepeatWindow.
    m_port.m_pollingSince = m_port.m_clock();
}

TMachineComPort::TPollingSpan::~TPollingSpan()
{
    m_port.m_polledBefore += m_port.m_clock() - m_port.m_pollingSince;
}

void TMachineComPort::HandOnConfirmed(std::string record)
{
    const auto now = m_clock();
    // Example: X confirmed, polled 1.2 s, port closed 5 s, reopened and X came after 0.5 s: 1.2 +
    // 0.5 = 1.7 s ≤ 2 s, a repeat. The first record compares against an empty optional and is
    // never a repeat.
    const bool repeat = record == m_lastConfirmed && m_polledBefore + (now - m_pollingSince) <= RepeatWindow;
    m_lastConfirmed = record;
    // The window restarts at every confirmation, repeats included, so a third equal copy is
    // measured from the second.
    m_polledBefore = {};
    m_pollingSince = now;
    if (repeat) return;
    std::replace(record.begin(), record.end(), '\r', ';');
    PostSync(SYNC_DATA, AnsiString(std::move(record)));
}

void TMachineComPort::DropInput()
{
    m_inPos = m_inLen = 0;
    char buf[256];
    // Reads only while InputCount reports bytes, so it does not block on a quiet line; a failed
    // read ends the loop.
    while (InputCount() > 0 && Read(buf, sizeof buf) > 0) {
    }
}

int TMachineComPort::ProbeByte(std::chrono::milliseconds wait)
{
    uint8_t b = 0;
    // -1 both for no input within wait and for a failed one-byte read; otherwise 0 to 255.
    if (!WaitForInput(wait) || Read(&b, 1) != 1) return -1;
    return b;
}

std::string TMachineComPort::ProbeBytes(std::chrono::milliseconds wait, std::size_t max)
{
    std::string bytes;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (!WaitForInput(std::max(left, std::chrono::milliseconds(0)))) {
            // The whole span is waited out even after bytes came; only a lost line ends it early.
            if (LineLost() || std::chrono::steady_clock::now() >= until) break;
            continue;
        }
        char buf[256];
        const int n = Read(buf, sizeof buf);
        bytes.append(buf, static_cast<std::size_t>(std::max(n, 0)));
    }
    DropInput();   // a byte the time left over is no part of the answer
    // The cap is applied after collecting, so bytes beyond max are still read off the line.
    if (bytes.size() > max) bytes.resize(max);
    return bytes;
}

void TMachineComPort::SyncWindowProc(int kind, const AnsiString& text, int code)
{
    // Kinds other than these three, such as SYNC_EDIT and SYNC_RESET, are left to overrides of
    // this virtual method.
    switch (kind) {
    case SYNC_DATA:
        if (OnData) OnData(this, text);
        break;
    case SYNC_ERROR:
        if (OnError) OnError(this, code);
        break;
    case SYNC_STATUS:
        if (OnStatus) OnStatus(this, code);
        break;
    default:
        break;
    }
}

TProbeScope::TProbeScope(TCustomComPort& port, bool rxChar, bool afterOpen, bool beforeClose)
    : m_port(port), m_rx(port.OnRxChar), m_afterOpen(port.OnAfterOpen), m_beforeClose(port.OnBeforeClose),
      m_lost(port.OnLineLost), m_clearRx(rxChar), m_clearAfterOpen(afterOpen), m_clearBeforeClose(beforeClose)
{
    // Only the handler kinds asked for are cleared, while OnLineLost is cleared every time; the
    // saved copies were taken before.
    if (rxChar) port.OnRxChar = nullptr;
    if (afterOpen) port.OnAfterOpen = nullptr;
    if (beforeClose) port.OnBeforeClose = nullptr;
    port.OnLineLost = nullptr;
}

TProbeScope::~TProbeScope()
{
    // The close runs while the handlers are still cleared, so no cleared handler fires for the
    // probe's own close.
    m_port.SetConnected(false);
    m_port.OnLineLost = m_lost;
    if (m_clearRx) m_port.OnRxChar = m_rx;
    if (m_clearAfterOpen) m_port.OnAfterOpen = m_afterOpen;
    if (m_clearBeforeClose) m_port.OnBeforeClose = m_beforeClose;
}
