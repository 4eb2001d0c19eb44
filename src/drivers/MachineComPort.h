#pragma once
// What the scoring-machine components share: records and errors handed to the main thread,
// worker threads with a command queue, and the probe's handler scope.
#include "platform/SerialPort.h"
#include "platform/WakeEvent.h"

#include <deque>
#include <functional>
#include <optional>

// Hand-off kinds (the WParam of WM_SYNC) and the thread messages of the workers.
enum : unsigned { WM_SYNC = 0x401, WM_SENDSTRING = 0x402, WM_STOPTHREAD = 0x403 };
enum : int { SYNC_DATA = 1, SYNC_ERROR = 2, SYNC_EDIT = 3, SYNC_RESET = 4, SYNC_STATUS = 5 };
// ErrorCode of OnError: the machine did not answer, or its line went away (device unplugged).
enum : int { ERROR_NO_ANSWER = 0, ERROR_LINE_LOST = 2 };

struct TThreadMessage {
    unsigned Msg = 0;
    int WParam = 0;
    AnsiString Text;
};

// A worker's message queue; it exists with the worker, so a post never has to be repeated.
class TCommandQueue {
public:
    static constexpr std::size_t MaxMessages = 1000;
    bool Post(TThreadMessage m);   // false when the queue is full (the message is dropped)
    // Next message; empty once stop is set.
    std::optional<TThreadMessage> Wait(const WakeEvent& stop);
    std::optional<TThreadMessage> Peek();   // takes one message without waiting

private:
    std::mutex m_mutex;
    std::deque<TThreadMessage> m_items;
    WakeEvent m_ready;   // set while messages wait
};

class TWorkerThread {
public:
    enum TThreadPriority { tpNormal, tpLowest };
    TWorkerThread() = default;
    virtual ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    void Start(TThreadPriority priority = tpNormal);
    // Tells the thread to stop; every wait of the thread ends at once.
    void Terminate()
    {
        m_stopping = true;
        m_stop.Set();
    }
    bool Terminated() const { return m_stopping.load(); }
    void WaitFor();
    const WakeEvent& StopEvent() const { return m_stop; }
    // Sleeps; false when told to stop meanwhile.
    bool Sleep(std::chrono::milliseconds time) const { return !m_stop.WaitFor(time); }

protected:
    virtual void Execute() = 0;

private:
    WakeEvent m_stop;
    std::atomic<bool> m_stopping{false};   // looked at between every two steps: no system call
    std::thread m_thread;
};

// Waits of the polled machines (RIKA SAG 1, SAM 4000); tests may scale them.
struct TPollTimings {
    std::chrono::milliseconds AnswerWait{10000};  // for the answer to the start byte, a poll or a command
    std::chrono::milliseconds ByteGap{3000};      // between two bytes of a record: longer is a stalled record
    std::chrono::milliseconds PollPause{0};       // SAM: before each poll; RIKA: from a poll to the look for its answer
    std::chrono::milliseconds AckPause{0};        // before a record is acknowledged
    std::chrono::milliseconds ProbeWait{100};     // for each answer of the probe
};

// Tells a worker to stop, waits for its end and frees it (main thread).
template <class T> void StopWorker(std::unique_ptr<T>& worker)
{
    if (!worker) return;
    worker->Terminate();
    worker->WaitFor();
    worker.reset();
}

class TMachineComPort : public TCustomComPort {
public:
    using TDataEvent = std::function<void(TCustomComPort* Sender, const AnsiString& Data)>;
    using TErrorEvent = std::function<void(TCustomComPort* Sender, int ErrorCode)>;
    // Status of the machine on the open port. ANSWERING: its first answer since the port opened
    // (DISAG: a command it acknowledged; RIKA, SAM: a byte in answer to the start, a command or a
    // poll), and a RIKA's answer after it fell SILENT (it stays connected then).
    enum : int { STATUS_SILENT = 1, STATUS_ANSWERING = 2 };
    using TStatusEvent = std::function<void(TCustomComPort* Sender, int Status)>;

    // Raised on the main thread.
    TDataEvent OnData;
    TErrorEvent OnError;
    TStatusEvent OnStatus;   // raised on the main thread

    // Posts WM_SYNC to the main thread (any thread). Records and correction requests were
    // acknowledged to the machine: they are handed on also when the port closes first. Errors
    // and the rest belong to their opening and are dropped by a close.
    void PostSync(int kind, AnsiString text = {}, int code = 0);

    // Worker side of the polled machines. Every wait ends at the worker's stop and at once on
    // a lost line (Stopped: the worker then only ends).
    enum class TByteWait { Byte, Timeout, Stopped };
    TByteWait ReadByteWait(uint8_t& b, std::chrono::milliseconds timeout, const TWorkerThread& worker);
    enum class TRecordRead { Complete, Stopped, Stalled, TooLong };
    // Collects a record's bytes up to `end` (not kept), as they came. A gap longer than `gap`
    // between two bytes or more than `max` bytes ends it unfinished.
    TRecordRead ReadRecord(std::string& record, uint8_t end, std::size_t max, std::chrono::milliseconds gap,
                           const TWorkerThread& worker);
    // Pauses for `time`, dropping what the line brings meanwhile (noise: each answer must be
    // its own). False when told to stop or the line is lost.
    bool PauseDropping(std::chrono::milliseconds time, const TWorkerThread& worker);
    // A record the machine was just told it got: handed on with CR as ';', unless it is the
    // machine's repeat: equal byte for byte to the record confirmed before it and polled within
    // RepeatWindow of that confirmation (the machine missed the confirmation). The same record
    // later is a new one: a machine that does not number its records sends two equal records
    // for two targets alike.
    void HandOnConfirmed(std::string record);
    // A repeat answers one of the next polls: a SAM polls every 10 ms after its 300 ms pause
    // before the acknowledgement, a RIKA at once, after its start byte (100 ms) and five
    // settings commands when the port opened again for the record. A new target takes longer.
    static constexpr std::chrono::milliseconds RepeatWindow{2000};
    // Counts the polling time since the last confirmation while it lives: a closed port polls
    // nothing, so a record the machine kept over a closing still counts as its repeat.
    class TPollingSpan {
    public:
        explicit TPollingSpan(TMachineComPort& port);
        ~TPollingSpan();
        TPollingSpan(const TPollingSpan&) = delete;
        TPollingSpan& operator=(const TPollingSpan&) = delete;

    private:
        TMachineComPort& m_port;
    };
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(TClock clock) { m_clock = clock ? std::move(clock) : TClock(std::chrono::steady_clock::now); }   // while closed
    void WriteByte(uint8_t b) { Write(&b, 1); }
    // Reads and drops what is waiting (a flush of a pseudo-terminal can lose bytes that follow).
    void DropInput();
    // Probe side (caller's thread): the first byte within `wait`, -1 when none came.
    int ProbeByte(std::chrono::milliseconds wait);
    // Probe side: every byte that comes within the whole of `wait` (at most `max` kept).
    std::string ProbeBytes(std::chrono::milliseconds wait, std::size_t max);

protected:
    explicit TMachineComPort(QObject* owner);
    // Main thread: acts on a posted WM_SYNC.
    virtual void SyncWindowProc(int kind, const AnsiString& text, int code);

private:
    // The worker's receive buffer: one read takes what has come.
    char m_in[256];
    int m_inPos = 0, m_inLen = 0;
    // The last record confirmed to the machine and the polling time since; kept over closing
    // and opening the port (worker side; one worker at a time).
    std::optional<std::string> m_lastConfirmed;
    std::chrono::steady_clock::duration m_polledBefore{};       // up to the last closing
    std::chrono::steady_clock::time_point m_pollingSince{};     // start of the current opening
    TClock m_clock = std::chrono::steady_clock::now;
};

// The probe's frame: clears the port handlers that would start or stop a worker and puts
// them back on every way out, after closing the port. The lost-line handler is cleared too:
// the probe sees a dead line itself.
class TProbeScope {
public:
    TProbeScope(TCustomComPort& port, bool rxChar, bool afterOpen, bool beforeClose);
    ~TProbeScope();
    TProbeScope(const TProbeScope&) = delete;
    TProbeScope& operator=(const TProbeScope&) = delete;

private:
    TCustomComPort& m_port;
    TRxCharEvent m_rx;
    TNotifyEvent m_afterOpen, m_beforeClose, m_lost;
    bool m_clearRx, m_clearAfterOpen, m_clearBeforeClose;
};
