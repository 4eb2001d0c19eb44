/*
 * Plays a polling scoring machine on a MachineSimulator called Line. OnByte runs on the
 * simulator's reading thread: it counts the program's start, end, poll and confirm bytes and
 * answers from a queue of records and raw replies. From the test thread, items and answers are set
 * under m_mutex, and the counters and collected escape commands are read back; WaitFor runs the
 * event loop until a condition holds.
 */
#include "support/PollSimulator.h"

PollSimulator::Protocol PollSimulator::Rika()
{
    return {0xD3, 0xD0, 0x16, 0x0C, 0x01, 0x04, std::string("\x5A", 1), std::string("\x00", 1), true, "100"};
}

PollSimulator::Protocol PollSimulator::Sam()
{
    return {0xB2, 0xB0, 0x05, 0x06, 0x02, 0x17, "\x31\x32", "\x15", false, ""};
}

PollSimulator::PollSimulator(Protocol p) : m_p(std::move(p))
{
    // The handler runs on the simulator's reading thread, so every member it touches is guarded by
    // m_mutex.
    Line.SetOnByte([this](uint8_t b) { OnByte(b); });
}

PollSimulator::~PollSimulator()
{
    // Clearing the handler waits for one still running, so it never calls into a destroyed object.
    Line.SetOnByte(nullptr);
}

void PollSimulator::SetStartAnswer(std::string bytes)
{
    std::lock_guard lock(m_mutex);
    m_p.startAnswer = std::move(bytes);
}

void PollSimulator::SetProbeAnswer(std::string bytes)
{
    std::lock_guard lock(m_mutex);
    m_p.idleAnswer = std::move(bytes);
}

void PollSimulator::QueueRecord(std::string body, int missedConfirms)
{
    // A record is framed by recordStart and recordEnd and followed by the trailer.
    std::string bytes(1, static_cast<char>(m_p.recordStart));
    bytes += body;
    bytes += static_cast<char>(m_p.recordEnd);
    bytes += m_p.trailer;
    std::lock_guard lock(m_mutex);
    m_items.push_back({std::move(bytes), true, missedConfirms});
}

void PollSimulator::QueueRaw(std::string bytes)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back({std::move(bytes), false});
}

void PollSimulator::OnByte(uint8_t b)
{
    std::string answer;
    {
        std::lock_guard lock(m_mutex);
        // An escape byte starts a command when the protocol has them. Bytes up to the carriage
        // return form its text, which is then stored and, while answering is on, acknowledged.
        if (m_inCommand) {
            if (b == 0x0D) {
                m_inCommand = false;
                m_commands.push_back(m_command);
                m_command.clear();
                if (m_answering && m_answerCommands) answer.assign(1, '\x06');
            } else {
                m_command += static_cast<char>(b);
            }
        } else if (m_p.commands && b == 0x1B) {
            m_inCommand = true;
        } else if (b == m_p.start) {
            ++m_starts;
            if (m_answering) answer = m_p.startAnswer;
        } else if (b == m_p.end) {
            ++m_ends;
        } else if (b == m_p.poll) {
            ++m_polls;
            if (m_answering) {
                if (m_items.empty()) {
                    answer = m_p.idleAnswer;
                } else {
                    // The front item is sent on every poll. A record stays queued until it is
                    // confirmed, while raw bytes leave the queue as soon as they are sent.
                    Item& i = m_items.front();
                    answer = i.bytes;
                    i.sent = true;
                    if (!i.record) m_items.pop_front();
                }
            }
        } else if (b == m_p.confirm) {
            ++m_confirms;
            if (!m_items.empty() && m_items.front().record && m_items.front().sent) {
                Item& i = m_items.front();
                // A record with missed confirms left is kept and marked unsent, so it is sent
                // again. E.g. with missedConfirms 1, the first confirm keeps it queued and the
                // second removes it.
                if (i.missed > 0) {
                    --i.missed;
                    i.sent = false;
                } else {
                    m_items.pop_front();
                }
            }
        }
    }
    // Notifies after the lock is released and writes the answer outside the lock, because Write
    // takes the simulator's own locks.
    m_cv.notify_all();
    if (!answer.empty()) Line.Write(answer);
}

std::vector<std::string> PollSimulator::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

int PollSimulator::Polls() const
{
    std::lock_guard lock(m_mutex);
    return m_polls;
}

int PollSimulator::Confirms() const
{
    std::lock_guard lock(m_mutex);
    return m_confirms;
}

int PollSimulator::Starts() const
{
    std::lock_guard lock(m_mutex);
    return m_starts;
}

int PollSimulator::Ends() const
{
    std::lock_guard lock(m_mutex);
    return m_ends;
}

std::size_t PollSimulator::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

bool PollSimulator::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) const
{
    // pred is checked while the main event loop keeps running.
    return ProcessEventsUntil(pred, timeout);
}
