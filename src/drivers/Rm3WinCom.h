#pragma once
// DISAG RM II/RM III/RM IV component: framed commands (ENQ/STX, text, checksum, CR, ACK) on a
// sender thread, received lines acknowledged at once on the port's event thread and handed to
// the main thread (left to the machine when nobody takes them), and the shot-correction
// exchange through OnEdit.
#include "MachineComPort.h"
#include "Rm3WinInitstring.h"

#include <vector>

// One shot the machine reported since its last "STA" line.
struct EditData {
    int32_t Schussnr = 0;
    AnsiString Ringwert;
    char Status = 'V';   // 'V' to be confirmed, 'U' confirmed
};

// Every wait and count of the line exchange; tests may scale them down.
struct TRm3WinTimings {
    std::chrono::milliseconds EnqWait{200};    // for STX after each ENQ
    std::chrono::milliseconds AckWait{300};    // for ACK after each frame
    int ConnectTries = 10;                     // ENQ attempts per command
    int FrameTries = 5;                        // frame attempts per command
    std::chrono::milliseconds ReplyWait{100};  // for the model text after the probe's ACK
};

class TRm3WinCom;

class TRm3WinSendThread : public TWorkerThread {
public:
    explicit TRm3WinSendThread(TRm3WinCom* owner) : Owner(owner) {}
    TRm3WinCom* const Owner;
    TCommandQueue Queue;

protected:
    void Execute() override;
};

class TRm3WinCom : public TMachineComPort {
public:
    // Sender, shot number, ring value the handler may change.
    using TEditEvent = std::function<void(TCustomComPort* Sender, int Schussnr, AnsiString& Ringwert)>;

    static constexpr char ENQ = 0x05, STX = 0x02, ACK = 0x06, CR = 0x0D;
    static constexpr std::size_t MaxLine = 1024;       // of a longer line only its end is kept
    static constexpr std::size_t MaxEditItems = 1000;

    explicit TRm3WinCom(QObject* owner = nullptr);
    ~TRm3WinCom() override;

    // Answer of one correction item; may be called later, on the main thread.
    using TEditAnswer = std::function<void(const AnsiString& Ringwert)>;
    // Sender, shot number, the machine's ring value, the answer to give.
    using TEditAsyncEvent = std::function<void(TCustomComPort* Sender, int Schussnr, const AnsiString& Ringwert, TEditAnswer Answer)>;

    TEditEvent OnEdit;   // main thread
    // Takes the place of OnEdit when set: the machine gets its answer once every item is answered,
    // so a handler may first let earlier records be handled (main thread).
    TEditAsyncEvent OnEditAsync;

    TRm3WinInitstring* GetInitString() { return &InitString; }
    void SetInitString(const TRm3WinInitstring& source) { InitString.Assign(source); }

    void SetTimings(const TRm3WinTimings& t) { m_timings = t; }   // while closed
    const TRm3WinTimings& Timings() const { return m_timings; }

    // Main thread: queues the whole settings string when the port is open and no correction
    // exchange is running.
    void Reset();
    void ClearEditData();
    std::vector<EditData> EditItems() const;   // a copy of the correction list

    // Probe on Port, synchronous; true when the machine acknowledged "TYP". Typ is its model.
    bool Test(AnsiString& Typ);
    bool Test();

    // The frame of a command: text (printable ASCII only), checksum character, CR.
    static std::string BuildFrame(const AnsiString& text);

private:
    friend class TRm3WinSendThread;

    void SyncWindowProc(int kind, const AnsiString& text, int code) override;
    void RxCharEvent(TCustomComPort* Sender, int Count);
    // Takes received bytes into LineBuffer (caller holds m_lineLock). Each complete line goes to
    // onLine, which may take the text away, as received: its checksum character still on, empty
    // for a bare CR; cut: its front was cut off (longer than MaxLine). A line onLine takes
    // (returns true) is acknowledged. Returns the number of lines acknowledged.
    int TakeBytes(const char* bytes, int n, const std::function<bool(std::string& line, bool cut)>& onLine);
    // The receive path's handling of one complete line; false: nobody takes it (caller holds
    // m_lineLock).
    bool TakeLine(std::string line, bool cut);
    // TakeBytes with TakeLine for each line (caller holds m_lineLock).
    int TakeLineBytes(const char* bytes, int n);
    // The record in a received line: from the last beginning of a record with fields, else a
    // bare "STA", "WSE" or "MEL" in front; false: noise, dropped.
    static bool CutToRecord(std::string& line, bool cut);
    void EmptyLine();   // a new opening starts with no line and none left
    void OnAfterOpenEvent(TCustomComPort* Sender);
    void OnBeforeCloseEvent(TCustomComPort* Sender);
    void LineReceived(std::string line);
    void EndEditMode();
    void ProcessEdit();
    struct EditRun;
    void StartEditRun();
    void FinishEditRun(const std::shared_ptr<EditRun>& run);
    void SendEdit(const std::vector<EditData>& items);
    void QueueSend(const AnsiString& text);
    void Sync(const AnsiString& text) { PostSync(SYNC_DATA, text); }
    // stopper: the sending worker, whose stop ends every wait; null for the probe.
    bool SendFrame(const AnsiString& text, int tries, bool quiet, const TWorkerThread* stopper);

    TRm3WinInitstring InitString{this};
    std::unique_ptr<TRm3WinSendThread> SendThread;   // main thread only
    std::atomic<uint8_t> PortOpen{0};
    std::atomic<uint8_t> EditMode{0};

    // The line is shared by a frame exchange and the receive path: one lock for a whole frame
    // exchange or one batch of received bytes. It also guards LineBuffer.
    std::mutex m_lineLock;
    std::string LineBuffer;
    bool m_lineOverflow = false;
    int m_linesLeft = 0;   // lines left unacknowledged in this opening
    // Whether someone takes the machine's lines: OnData was connected when the port opened or
    // the probe began. Without a receiver a line is left unacknowledged, so that the machine
    // keeps it and sends it again to whoever takes it; only the probe's own answer is taken.
    std::atomic<bool> m_takesLines{false};

    mutable std::mutex m_editLock;   // guards EditList and m_editGeneration
    std::vector<EditData> EditList;
    uint64_t m_editGeneration = 0;    // counts the clearings of EditList
    bool m_inProcessEdit = false;     // main thread
    bool m_editPending = false;       // main thread
    bool m_resetAfterEdit = false;    // main thread: an opening during a correction exchange
    std::shared_ptr<EditRun> m_editRun;   // main thread: an exchange waiting for answers
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);   // answers given after destruction do nothing

    TRm3WinTimings m_timings;
};
