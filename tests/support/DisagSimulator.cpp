/*
 * Simulates the machine end of a serial line for tests. OnByte, hooked to Line in the constructor,
 * parses the program's bytes into ENQs, CR-ended frames and ACKs, while SendLine and the keeper
 * thread started by KeepLines write the machine's own lines. All shared state sits under m_mutex,
 * and each change is followed by a notify on m_cv, which the keeper and the WaitFor helpers sleep
 * on. m_writeOrder, taken before m_mutex, makes choosing a line or an STX and writing it one step,
 * so an ENQ answer and a kept line cannot interleave.
 */
#include "support/DisagSimulator.h"

#include <algorithm>

DisagSimulator::DisagSimulator()
{
    Line.SetOnByte([this](uint8_t b) { OnByte(b); });
}

DisagSimulator::~DisagSimulator()
{
    // Unhooked first, so no byte reaches OnByte while the keeper stops and the members are
    // destroyed.
    Line.SetOnByte(nullptr);
    {
        std::lock_guard lock(m_mutex);
        // The keeper checks m_stopKeeping on each pass, and the notify ends its current wait so
        // that join returns promptly.
        m_stopKeeping = true;
    }
    m_cv.notify_all();
    if (m_keeper.joinable()) m_keeper.join();
}

void DisagSimulator::SetAnswerEnq(std::function<bool(int)> answer)
{
    std::lock_guard lock(m_mutex);
    m_answerEnq = std::move(answer);
}

void DisagSimulator::SetOnCommand(std::function<void(const std::string&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_onCommand = std::move(handler);
}

void DisagSimulator::SetOnLineAck(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_onLineAck = std::move(handler);
}

char DisagSimulator::Checksum(std::string_view text)
{
    unsigned x = 0;
    for (unsigned char c : text) x ^= c;
    // Taken as a signed byte below 32: 32 is added.
    if (x < 32 || x >= 128) x = (x + 32) & 0xFF;
    return static_cast<char>(x);
}

std::string DisagSimulator::LineBytes(std::string_view text)
{
    std::string s(text);
    s += Checksum(text);
    s += CR;
    return s;
}

bool DisagSimulator::SendLine(std::string_view text)
{
    {
        std::unique_lock lock(m_mutex);
        // With the keeper running, the line only joins the queue. Its default notBefore lies in
        // the past, so it may go at once, after the lines already queued.
        if (m_keeper.joinable()) {
            m_kept.push_back({std::string(text), std::nullopt, {}});
            lock.unlock();
            m_cv.notify_all();
            return true;
        }
        // Without a keeper this waits for the exchange opened by an answered ENQ to end. After 30
        // seconds it writes anyway.
        m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return !m_inExchange; });
    }
    return Line.Write(LineBytes(text));
}

void DisagSimulator::KeepLines(std::chrono::milliseconds ackWait, std::chrono::milliseconds resendAfter)
{
    std::lock_guard lock(m_mutex);
    m_ackWait = ackWait;
    m_resendAfter = resendAfter;
    // Called again, this only changes the two times. The thread starts once and runs until the
    // destructor.
    if (!m_keeper.joinable()) m_keeper = std::thread([this] { SendKeptLines(); });
}

void DisagSimulator::SendLineWithStx(std::string_view text, AtStx at)
{
    {
        std::lock_guard lock(m_mutex);
        // A set withStx keeps NextKeptLine from picking this line. Only OnByte's answer to an ENQ
        // puts it out.
        m_kept.push_back({std::string(text), at, {}});
    }
    m_cv.notify_all();
}

std::deque<DisagSimulator::KeptLine>::iterator DisagSimulator::NextKeptLine(std::chrono::steady_clock::time_point now)
{
    // Queue order decides among due lines, so a line sent back with a later notBefore lets lines
    // queued meanwhile go first.
    return std::find_if(m_kept.begin(), m_kept.end(), [&](const KeptLine& l) { return !l.withStx && l.notBefore <= now; });
}

void DisagSimulator::PutOnLine(std::deque<KeptLine>::iterator line)
{
    // The line moves to the front, where OnByte's ACK branch and the keeper's timeout look for it.
    // Clearing withStx makes a resend go through the keeper instead of waiting for another ENQ.
    KeptLine l = std::move(*line);
    m_kept.erase(line);
    l.withStx.reset();
    m_kept.push_front(std::move(l));
    m_onLine = true;
    m_ackDue = std::chrono::steady_clock::now() + m_ackWait;
}

void DisagSimulator::SendKeptLines()
{
    for (;;) {
        // Uses the same lock order as OnByte's ENQ branch (m_writeOrder, then m_mutex), so the two
        // cannot deadlock.
        std::unique_lock order(m_writeOrder);
        std::unique_lock lock(m_mutex);
        if (m_stopKeeping) return;
        auto now = std::chrono::steady_clock::now();
        if (m_onLine && now >= m_ackDue) {
            // No ACK in time: the line comes again later.
            KeptLine l = std::move(m_kept.front());
            m_kept.pop_front();
            // Example: with resendAfter at 500 ms, a line still unacknowledged at time t goes to
            // the back and is not chosen before t + 500 ms.
            l.notBefore = now + m_resendAfter;
            m_kept.push_back(std::move(l));
            m_onLine = false;
        }
        // Not between its STX and the program's frame.
        if (!m_onLine && !m_inExchange) {
            const auto next = NextKeptLine(now);
            if (next != m_kept.end()) {
                PutOnLine(next);
                // The bytes are built under m_mutex but written with only m_writeOrder held, so
                // OnByte can still record bytes yet cannot send an STX until this write ends.
                // continue releases m_writeOrder and picks again at once.
                const std::string bytes = LineBytes(m_kept.front().text);
                lock.unlock();
                Line.Write(bytes);
                continue;
            }
        }
        // Released before sleeping, so an ENQ that arrives during the wait can be answered.
        order.unlock();
        // Sleeps until the ACK deadline, the earliest due ordinary line, 100 ms, or a notify,
        // whichever comes first.
        auto wake = now + std::chrono::milliseconds(100);
        if (m_onLine) wake = std::min(wake, m_ackDue);
        for (const auto& l : m_kept)
            if (!l.withStx) wake = std::min(wake, std::max(l.notBefore, now));
        m_cv.wait_until(lock, wake);
    }
}

int DisagSimulator::LinesKept() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_kept.size());
}

bool DisagSimulator::WaitForLinesKept(int n, std::chrono::milliseconds timeout) const
{
    // Tests for an exact count, not a minimum, so it also waits for the queue to shrink to n as
    // lines are acknowledged.
    return WaitFor([&] { return static_cast<int>(m_kept.size()) == n; }, timeout);
}

void DisagSimulator::OnByte(uint8_t b)
{
    if (b == ENQ) {
        // The answer and a line that goes with it leave together, no other line between.
        std::lock_guard order(m_writeOrder);
        std::string out;
        {
            std::lock_guard lock(m_mutex);
            // m_enqSinceFrame is what the answer script receives: 1 for the first ENQ after an
            // acknowledged frame, 2 for a repeat, and so on.
            ++m_enqs;
            ++m_enqSinceFrame;
            // An ENQ always starts over: a half-received frame is reported and dropped.
            if (!m_frame.empty()) m_errors.push_back("ENQ inside a frame");
            m_frame.clear();
            // Without a script every ENQ is answered. An unanswered one also clears m_inExchange,
            // so the machine may send again.
            const bool answer = !m_answerEnq || m_answerEnq(m_enqSinceFrame);
            m_inExchange = answer;
            // Cleared so that the next acknowledged frame counts as a new command.
            m_commandSinceEnq = false;
            if (answer) out = std::string(1, STX);
            const auto with = std::find_if(m_kept.begin(), m_kept.end(), [](const KeptLine& l) { return l.withStx.has_value(); });
            // Only the first line waiting for an STX goes out, and only when the ENQ is answered
            // and no line is awaiting its ACK. Otherwise it waits for a later ENQ.
            if (answer && !m_onLine && with != m_kept.end()) {
                const bool before = *with->withStx == AtStx::Before;
                PutOnLine(with);
                const std::string line = LineBytes(m_kept.front().text);
                out = before ? line + out : out + line;
            }
        }
        m_cv.notify_all();
        if (!out.empty()) Line.Write(out);
        return;
    }
    std::function<void(const std::string&)> command;
    std::function<void()> lineAck;
    std::string text;
    bool ack = false;
    {
        std::lock_guard lock(m_mutex);
        if (b == ACK) {
            ++m_lineAcks;
            // An ACK is counted and reaches the handler even inside a frame, but only outside one
            // does it release the line at the front.
            if (!m_frame.empty()) {
                m_errors.push_back("ACK inside a frame: " + m_frame);
            } else if (m_onLine) {
                // The line on the line is through: the machine forgets it.
                m_kept.pop_front();
                m_onLine = false;
            }
            // Handlers are copied under the lock and called after it is released, so they may call
            // back into the simulator without deadlocking.
            lineAck = m_onLineAck;
        } else if (b == CR) {
            ++m_frames;
            if (m_frame.empty()) {
                m_errors.push_back("empty frame");
            } else {
                // The last byte is the checksum. For "AB#" the text is "AB", and Checksum("AB")
                // must equal '#'.
                text = m_frame.substr(0, m_frame.size() - 1);
                if (Checksum(text) != m_frame.back()) m_errors.push_back("checksum of " + m_frame);
                // The checksum byte is checked too, and each offending byte adds its own entry.
                for (unsigned char c : m_frame)
                    if (c < 0x20 || c > 0x7F) m_errors.push_back("control byte in " + m_frame);
                // With SetAckFrames(false) the frame is counted and checked, but it gets no ACK
                // and no command, and m_enqSinceFrame keeps rising.
                if (m_ackFrames) {
                    ack = true;
                    m_enqSinceFrame = 0;
                    command = m_onCommand;
                }
            }
            // Cleared after every CR, so the bytes that follow start a new frame.
            m_frame.clear();
        } else {
            m_frame += static_cast<char>(b);
        }
    }
    m_cv.notify_all();
    if (lineAck) lineAck();
    if (b != CR) return;
    if (ack) Line.Write(std::string(1, ACK));
    // Only once the ACK is on the line: the command counts and the machine may send again
    // (a line written before the ACK would be read by the program's wait for it).
    {
        std::lock_guard lock(m_mutex);
        m_inExchange = false;
        // Any CR clears m_inExchange, even after an empty or unacknowledged frame. After one ENQ,
        // only the first acknowledged frame becomes an entry.
        if (ack && !m_commandSinceEnq) m_commands.push_back(text);
        if (ack) m_commandSinceEnq = true;
    }
    m_cv.notify_all();
    if (ack && command) command(text);
}

std::vector<std::string> DisagSimulator::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

int DisagSimulator::FramesReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

int DisagSimulator::Enqs() const
{
    std::lock_guard lock(m_mutex);
    return m_enqs;
}

int DisagSimulator::LineAcks() const
{
    std::lock_guard lock(m_mutex);
    return m_lineAcks;
}

std::vector<std::string> DisagSimulator::ProtocolErrors() const
{
    std::lock_guard lock(m_mutex);
    return m_errors;
}

void DisagSimulator::ClearCounts()
{
    // Kept lines, the scripts and m_commandSinceEnq stay as they are.
    std::lock_guard lock(m_mutex);
    m_commands.clear();
    m_errors.clear();
    m_inExchange = false;
    m_enqs = m_lineAcks = m_frames = m_enqSinceFrame = 0;
}

template <class Pred>
bool DisagSimulator::WaitFor(Pred pred, std::chrono::milliseconds timeout) const
{
    // The predicate runs under m_mutex on each notify and at the timeout. Every state change in
    // this class notifies m_cv.
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, timeout, pred);
}

bool DisagSimulator::WaitForCommands(std::size_t n, std::chrono::milliseconds timeout) const
{
    return WaitFor([&] { return m_commands.size() >= n; }, timeout);
}

bool DisagSimulator::WaitForLineAcks(int n, std::chrono::milliseconds timeout) const
{
    return WaitFor([&] { return m_lineAcks >= n; }, timeout);
}

bool DisagSimulator::WaitForEnqs(int n, std::chrono::milliseconds timeout) const
{
    return WaitFor([&] { return m_enqs >= n; }, timeout);
}

bool DisagSimulator::WaitForFrames(int n, std::chrono::milliseconds timeout) const
{
    return WaitFor([&] { return m_frames >= n; }, timeout);
}
