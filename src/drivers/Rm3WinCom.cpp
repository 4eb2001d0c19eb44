#include "Rm3WinCom.h"

#include "RecordInt.h"

#include <optional>
#include <utility>

namespace {
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// "SCH=" shot number ";" ring value ";" ... checksum already dropped.
EditData ParseShot(const std::string& line)
{
    EditData d;
    const std::string rest = line.substr(4);
    const auto first = rest.find(';');
    d.Schussnr = ParseRecordInt(std::string_view(rest).substr(0, first), RecordInt::Text).value_or(10);
    if (first != std::string::npos) {
        const auto second = rest.find(';', first + 1);
        d.Ringwert = rest.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    d.Status = line.back() == 'G' ? 'U' : 'V';
    return d;
}
}

void TRm3WinSendThread::Execute()
{
    // The thread lives from the port's opening to its closing: the first command the machine
    // acknowledges is its first answer of the opening.
    bool answered = false;
    while (!Terminated()) {
        const auto m = Queue.Wait(StopEvent());
        if (!m || m->Msg == WM_STOPTHREAD) return;
        if (m->Msg == WM_SENDSTRING && Owner->SendFrame(m->Text, m->WParam, false, this) && !std::exchange(answered, true))
            Owner->PostSync(SYNC_STATUS, {}, TRm3WinCom::STATUS_ANSWERING);
    }
}

TRm3WinCom::TRm3WinCom(QObject* owner) : TMachineComPort(owner)
{
    BaudRate = br38400;
    DiscardNull = true;
    Events = evRxChar;
    SyncMethod = smNone;
    OnRxChar = [this](TCustomComPort* s, int count) { RxCharEvent(s, count); };
    OnAfterOpen = [this](TCustomComPort* s) { OnAfterOpenEvent(s); };
    OnBeforeClose = [this](TCustomComPort* s) { OnBeforeCloseEvent(s); };
}

TRm3WinCom::~TRm3WinCom()
{
    // Closed here, while the handlers' object is still whole.
    SetConnected(false);
}

void TRm3WinCom::OnAfterOpenEvent(TCustomComPort*)
{
    // A line read before this is left to the machine on a first opening: it comes again.
    m_takesLines = static_cast<bool>(OnData);
    // The correction list and an exchange still waiting for its answer survive the reopening:
    // the machine knows nothing of it and expects every answer to repeat all items since "STA".
    EmptyLine();
    PortOpen = 1;
    if (!SendThread) {
        SendThread = std::make_unique<TRm3WinSendThread>(this);
        SendThread->Start(TWorkerThread::tpLowest);
    }
    // During a correction exchange the settings wait for its answer.
    if (EditMode) m_resetAfterEdit = true;
    Reset();
}

void TRm3WinCom::EmptyLine()
{
    // What was left of a line before the port closed never gets its end.
    std::lock_guard lock(m_lineLock);
    LineBuffer.clear();
    m_lineOverflow = false;
    m_linesLeft = 0;
}

void TRm3WinCom::OnBeforeCloseEvent(TCustomComPort*)
{
    if (SendThread) {
        SendThread->Queue.Post({WM_STOPTHREAD, 0, {}});
        SendThread->Terminate();
        SendThread->WaitFor();
        SendThread.reset();
    }
    PortOpen = 0;
}

void TRm3WinCom::Reset()
{
    if (SendThread && PortOpen && !EditMode) QueueSend(InitString.BuildString());
}

void TRm3WinCom::QueueSend(const AnsiString& text)
{
    if (SendThread) SendThread->Queue.Post({WM_SENDSTRING, m_timings.ConnectTries, text});
}

void TRm3WinCom::ClearEditData()
{
    std::lock_guard lock(m_editLock);
    if (EditMode) return;
    EditList.clear();
    ++m_editGeneration;
}

std::vector<EditData> TRm3WinCom::EditItems() const
{
    std::lock_guard lock(m_editLock);
    return EditList;
}

std::string TRm3WinCom::BuildFrame(const AnsiString& text)
{
    // A control byte would end or break the frame; the machine takes printable ASCII only.
    std::string frame = text.str();
    for (char& c : frame)
        if (c < 0x20 || c > 0x7E) c = '?';
    uint8_t sum = 0;
    for (char c : frame) sum ^= static_cast<uint8_t>(c);
    if (static_cast<int8_t>(sum) < 32) sum = static_cast<uint8_t>(sum + 32);
    frame += static_cast<char>(sum);
    frame += CR;
    return frame;
}

bool TRm3WinCom::SendFrame(const AnsiString& text, int tries, bool quiet, const TWorkerThread* stopper)
{
    const std::string frame = BuildFrame(text);
    const int cancel = stopper ? stopper->StopEvent().Fd() : -1;
    // A lost line ends the exchange at once; it has been reported already.
    auto stopped = [&] { return (stopper && stopper->Terminated()) || LineLost(); };
    // Whether `wanted` came within the wait. The machine sends its own lines whenever it likes,
    // also in the middle of the exchange: their bytes are lines, acknowledged and handed on, and
    // the wait goes on. The other one of STX and ACK is a late answer to an earlier try. A busy
    // machine may run this thread late: before giving up, what is already waiting is still
    // looked at.
    auto answer = [&](std::chrono::milliseconds wait, char wanted, char stale) {
        const auto until = std::chrono::steady_clock::now() + wait;
        int late = -1;   // bytes still to look at once the time is up
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() > 0) {
                if (!WaitForInput(left, cancel) && (stopped() || InputCount() == 0)) return false;
            } else {
                if (late < 0) late = InputCount();
                if (late-- <= 0) return false;
            }
            char b;
            if (Read(&b, 1) != 1) continue;   // NUL bytes are dropped
            if (b == wanted) return true;
            if (b != stale) TakeLineBytes(&b, 1);
        }
    };
    auto fail = [&] {
        if (!quiet && !stopped()) PostSync(SYNC_ERROR, {}, 0);
        return false;
    };

    std::lock_guard lock(m_lineLock);
    bool handshake = false;
    for (int i = 0; i < tries && !handshake; ++i) {
        if (stopped()) return false;
        // What waits is no answer to this ENQ: an STX or ACK is late, the rest is lines. A line
        // in progress stays: the machine finishes it before it answers.
        for (char b; Read(&b, 1) == 1;)
            if (b != STX && b != ACK) TakeLineBytes(&b, 1);
        TransmitChar(ENQ);
        handshake = answer(m_timings.EnqWait, STX, ACK);
    }
    if (!handshake) return fail();
    for (int i = 0; i < m_timings.FrameTries; ++i) {
        if (stopped()) return false;
        WriteStr(frame);
        if (answer(m_timings.AckWait, ACK, STX)) return true;
    }
    return fail();
}

void TRm3WinCom::RxCharEvent(TCustomComPort*, int)
{
    // Waits while a frame exchange holds the line, then takes everything that is waiting.
    std::lock_guard lock(m_lineLock);
    char buf[512];
    for (int n; (n = Read(buf, sizeof buf)) > 0;) TakeLineBytes(buf, n);
}

int TRm3WinCom::TakeLineBytes(const char* bytes, int n)
{
    return TakeBytes(bytes, n, [this](std::string& line, bool cut) { return TakeLine(std::move(line), cut); });
}

bool TRm3WinCom::TakeLine(std::string line, bool cut)
{
    // Acknowledged, the line would be gone: the machine forgets it.
    if (!m_takesLines) {
        ++m_linesLeft;
        return false;
    }
    if (line.empty()) return true;   // a bare CR
    line.pop_back();                 // the machine's checksum character, not tested
    if (CutToRecord(line, cut)) LineReceived(std::move(line));
    return true;
}

int TRm3WinCom::TakeBytes(const char* bytes, int n, const std::function<bool(std::string& line, bool cut)>& onLine)
{
    int lines = 0;
    for (int i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\0') continue;
        if (c != CR) {
            // An STX or ACK that came after its send had given up is no part of a line:
            // glued to the front it would hide the line's kind ("SCH=").
            if (LineBuffer.empty() && !m_lineOverflow && (c == STX || c == ACK)) continue;
            LineBuffer += c;
            // The newest bytes are kept: a record behind a flood of noise still counts.
            if (LineBuffer.size() >= 2 * MaxLine) {
                LineBuffer.erase(0, LineBuffer.size() - MaxLine);
                m_lineOverflow = true;
            }
            continue;
        }
        std::string line;
        line.swap(LineBuffer);
        bool cut = m_lineOverflow;
        m_lineOverflow = false;
        if (line.size() > MaxLine) {
            line.erase(0, line.size() - MaxLine);
            cut = true;
        }
        // A line left without ACK is sent again and again: one that is taken is acknowledged.
        if (!onLine(line, cut)) continue;
        TransmitChar(ACK);
        ++lines;
    }
    return lines;
}

bool TRm3WinCom::CutToRecord(std::string& line, bool cut)
{
    // Noise or a record cut off before its CR in front of a record would hide the record's
    // kind: a record with fields is read from the last such beginning. The bare words are
    // words of a message's text as well ("MEL ... START ..."): they count only in front.
    std::size_t start = std::string::npos;
    for (const char* kind : {"SCH=", "WSC=", "TYP="}) {
        const std::size_t at = line.rfind(kind);
        if (at != std::string::npos && (start == std::string::npos || at > start)) start = at;
    }
    if (start == std::string::npos && (StartsWith(line, "STA") || StartsWith(line, "WSE") || StartsWith(line, "MEL")))
        start = 0;
    // A line without a known beginning is handed on as it is, unless its front was cut off.
    if (start == std::string::npos) return !cut;
    line.erase(0, start);
    return true;
}

void TRm3WinCom::LineReceived(std::string line)
{
    if (StartsWith(line, "WSE")) {
        PostSync(SYNC_RESET);   // the settings are the main thread's
    } else if (StartsWith(line, "STA")) {
        ClearEditData();
    } else if (StartsWith(line, "WSC=") && line.size() >= 5 && line[4] == '-') {
        {
            std::lock_guard lock(m_editLock);
            EditMode = 1;
        }
        PostSync(SYNC_EDIT);
    } else if (StartsWith(line, "SCH=")) {
        EditData d = ParseShot(line);
        std::lock_guard lock(m_editLock);
        if (EditList.size() < MaxEditItems) EditList.push_back(std::move(d));
    }
    Sync(AnsiString(std::move(line)));
}

void TRm3WinCom::SyncWindowProc(int kind, const AnsiString& text, int code)
{
    switch (kind) {
    case SYNC_EDIT: ProcessEdit(); break;
    case SYNC_RESET: Reset(); break;
    default: TMachineComPort::SyncWindowProc(kind, text, code); break;
    }
}

struct TRm3WinCom::EditRun {
    std::vector<EditData> items;
    uint64_t generation = 0;
    std::size_t open = 0;   // items still without an answer
};

void TRm3WinCom::ProcessEdit()
{
    // OnEdit usually shows a dialog whose event loop may deliver a second request: that one
    // waits until this answer has been queued.
    if (m_inProcessEdit || m_editRun) {
        m_editPending = true;
        return;
    }
    if (OnEditAsync) {
        StartEditRun();
        return;
    }
    m_inProcessEdit = true;
    struct Done {
        TRm3WinCom* c;
        ~Done()
        {
            c->m_inProcessEdit = false;
            c->m_editPending = false;
            c->EndEditMode();
        }
    } done{this};
    do {
        m_editPending = false;
        std::vector<EditData> items;
        uint64_t generation;
        {
            std::lock_guard lock(m_editLock);
            items = EditList;
            generation = m_editGeneration;
        }
        // No lock while the handler runs: the event thread goes on acknowledging lines.
        for (auto& item : items)
            if (item.Status == 'V' && OnEdit) OnEdit(this, item.Schussnr, item.Ringwert);
        for (auto& item : items) item.Status = 'U';
        {
            std::lock_guard lock(m_editLock);
            // The port was closed or reopened meanwhile: this answer belongs to no one.
            if (generation != m_editGeneration) continue;
            for (std::size_t i = 0; i < items.size() && i < EditList.size(); ++i) {
                EditList[i].Ringwert = items[i].Ringwert;
                EditList[i].Status = 'U';
            }
        }
        SendEdit(items);
    } while (m_editPending);
}

void TRm3WinCom::StartEditRun()
{
    m_editPending = false;
    auto run = std::make_shared<EditRun>();
    {
        std::lock_guard lock(m_editLock);
        run->items = EditList;
        run->generation = m_editGeneration;
    }
    std::vector<std::size_t> asked;
    for (std::size_t i = 0; i < run->items.size(); ++i)
        if (run->items[i].Status == 'V') asked.push_back(i);
    run->open = asked.size();
    m_editRun = run;
    if (asked.empty()) {
        FinishEditRun(run);
        return;
    }
    const std::weak_ptr<int> alive = m_alive;
    for (std::size_t i : asked) {
        const EditData item = run->items[i];
        OnEditAsync(this, item.Schussnr, item.Ringwert, [this, alive, run, i](const AnsiString& value) {
            if (alive.expired() || m_editRun != run || run->items[i].Status != 'V') return;
            run->items[i].Ringwert = value;
            run->items[i].Status = 'U';
            if (--run->open == 0) FinishEditRun(run);
        });
        if (alive.expired() || m_editRun != run) return;
    }
}

void TRm3WinCom::FinishEditRun(const std::shared_ptr<EditRun>& run)
{
    m_editRun.reset();
    for (auto& item : run->items) item.Status = 'U';
    bool current;
    {
        std::lock_guard lock(m_editLock);
        // The port was closed or reopened meanwhile: this answer belongs to no one.
        current = run->generation == m_editGeneration;
        if (current)
            for (std::size_t i = 0; i < run->items.size() && i < EditList.size(); ++i) {
                EditList[i].Ringwert = run->items[i].Ringwert;
                EditList[i].Status = 'U';
            }
    }
    if (current) SendEdit(run->items);
    // A request that waited meanwhile runs now, still in edit mode: no settings in between.
    if (m_editPending) {
        StartEditRun();
        return;
    }
    EndEditMode();
}

void TRm3WinCom::EndEditMode()
{
    EditMode = 0;
    if (m_resetAfterEdit) {
        m_resetAfterEdit = false;
        Reset();
    }
}

void TRm3WinCom::SendEdit(const std::vector<EditData>& items)
{
    if (!SendThread) return;
    const int n = static_cast<int>(items.size());
    QueueSend(AnsiString::Format("EDI=%d;%d", n, n));
    for (const auto& item : items)
        QueueSend(AnsiString::Format("S=%d;%s;%s;%c", item.Schussnr, item.Ringwert.c_str(), item.Ringwert.c_str(), item.Status));
}

bool TRm3WinCom::Test(AnsiString& Typ)
{
    Typ = "";
    TProbeScope scope(*this, true, true, false);
    m_takesLines = static_cast<bool>(OnData);
    SetConnected(true);
    EmptyLine();
    const bool answered = SendFrame("TYP", m_timings.ConnectTries, true, nullptr);
    if (answered) {
        // The reply is the first line that begins with "TYP=". A line the machine sends with it
        // (a shot) takes the receive path's way, handed on after the probe.
        std::optional<AnsiString> model;
        std::lock_guard lock(m_lineLock);
        int lines = 0;
        // Until `until`, or earlier once done() holds.
        auto read = [&](std::chrono::steady_clock::time_point until, const std::function<bool()>& done) {
            while (!done()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                if (left.count() <= 0 || !WaitForInput(left)) return;
                char buf[256];
                const int n = Read(buf, sizeof buf);
                lines += TakeBytes(buf, std::max(n, 0), [&](std::string& line, bool cut) {
                    // "TYP=", the model, the checksum character.
                    const bool answer = !model && !cut && line.size() >= 5 && StartsWith(line, "TYP=");
                    if (!answer) return TakeLine(std::move(line), cut);
                    model = AnsiString(line.substr(4, line.size() - 5));
                    return true;
                });
            }
        };
        // The port closes after the probe, and what waits on it then is lost: the machine's
        // lines are taken for the whole reply time, and a line begun is read to its end.
        read(std::chrono::steady_clock::now() + m_timings.ReplyWait, [] { return false; });
        read(std::chrono::steady_clock::now() + m_timings.ReplyWait, [&] { return LineBuffer.empty() && InputCount() == 0; });
        // A reply without a complete line is acknowledged all the same, unless a line was left:
        // the machine would take the ACK for that one and forget it.
        if (lines == 0 && m_linesLeft == 0) TransmitChar(ACK);
        Typ = model.value_or(AnsiString());
    }
    return answered;
}

bool TRm3WinCom::Test()
{
    AnsiString typ;
    return Test(typ);
}
