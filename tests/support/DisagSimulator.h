#pragma once
// A DISAG RM machine on a simulated line: answers the program's ENQ with STX, takes framed
// commands (text, checksum, CR) and acknowledges them with ACK, sends its own lines with
// checksum and CR, and counts the program's ACKs for them. Each part of the behaviour is
// scripted per test. It may keep its lines until they are acknowledged, as a machine does.
#include "support/MachineSimulator.h"

#include <deque>
#include <optional>

class DisagSimulator {
public:
    static constexpr char ENQ = 0x05, STX = 0x02, ACK = 0x06, CR = 0x0D;

    DisagSimulator();
    ~DisagSimulator();

    MachineSimulator Line;
    AnsiString PortName() const { return Line.PortName(); }

    // Script (set before the traffic it steers). enqCount counts the ENQs since the last
    // acknowledged frame, from 1; false leaves the ENQ unanswered.
    void SetAnswerEnq(std::function<bool(int enqCount)> answer);
    void SetAckFrames(bool ack) { m_ackFrames = ack; }
    // Runs on the simulator's thread after a frame was acknowledged, with its text.
    void SetOnCommand(std::function<void(const std::string& text)> handler);
    // Runs on the simulator's thread after the program acknowledged a machine line.
    void SetOnLineAck(std::function<void()> handler);

    // The checksum character of a text, computed as the machine does.
    static char Checksum(std::string_view text);
    // A machine line: text, checksum, CR.
    static std::string LineBytes(std::string_view text);
    // Sends a line as the machine does: not while it has answered an ENQ and waits for the
    // frame (the line would end up inside the program's handshake). While lines are kept it is
    // queued and goes out in turn.
    bool SendLine(std::string_view text);

    // From now on the machine keeps each of its lines until the program acknowledges it: one
    // line at a time is on the line and waits up to ackWait for its ACK (an ACK meanwhile is
    // its own); a line without one goes back and comes again resendAfter later, lines queued
    // meanwhile (an answer to a command) first. Closed or not, the program's port gets them.
    void KeepLines(std::chrono::milliseconds ackWait, std::chrono::milliseconds resendAfter);
    // While lines are kept: the line goes out with the machine's answer to the next ENQ it
    // answers, just before or just after its STX, and is kept as the others.
    enum class AtStx { Before, After };
    void SendLineWithStx(std::string_view text, AtStx at);
    int LinesKept() const;   // lines not yet acknowledged
    bool WaitForLinesKept(int n, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    // Commands received: texts of the acknowledged frames (checksum dropped), in order.
    // A frame the program sends again without a new ENQ (it missed the ACK) is the same command.
    std::vector<std::string> Commands() const;
    int FramesReceived() const;   // every frame, also those not acknowledged
    int Enqs() const;
    int LineAcks() const;         // ACK bytes the program sent for machine lines
    std::vector<std::string> ProtocolErrors() const;   // checksum, ACK inside a frame, ...

    bool WaitForCommands(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    bool WaitForLineAcks(int n, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    bool WaitForEnqs(int n, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    bool WaitForFrames(int n, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    void ClearCounts();

private:
    struct KeptLine {
        std::string text;
        std::optional<AtStx> withStx;   // waits for an ENQ to answer
        std::chrono::steady_clock::time_point notBefore{};
    };

    void OnByte(uint8_t b);
    template <class Pred> bool WaitFor(Pred pred, std::chrono::milliseconds timeout) const;
    void SendKeptLines();   // the machine's own thread while lines are kept
    // The first kept line that may go now; m_kept.end() when none (caller holds m_mutex).
    std::deque<KeptLine>::iterator NextKeptLine(std::chrono::steady_clock::time_point now);
    void PutOnLine(std::deque<KeptLine>::iterator line);   // caller holds m_mutex

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::function<bool(int)> m_answerEnq;
    std::function<void(const std::string&)> m_onCommand;
    std::function<void()> m_onLineAck;
    std::atomic<bool> m_ackFrames{true};
    std::string m_frame;
    bool m_inExchange = false;   // STX sent, frame not yet complete
    bool m_commandSinceEnq = false;
    int m_enqSinceFrame = 0;
    int m_enqs = 0;
    int m_lineAcks = 0;
    int m_frames = 0;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_errors;

    // Kept lines. The one on the line is at the front while m_onLine is set.
    std::mutex m_writeOrder;   // one writer of lines and STX at a time, its choice and write together
    std::chrono::milliseconds m_ackWait{0}, m_resendAfter{0};
    std::deque<KeptLine> m_kept;
    bool m_onLine = false;
    std::chrono::steady_clock::time_point m_ackDue{};
    bool m_stopKeeping = false;
    std::thread m_keeper;
};
