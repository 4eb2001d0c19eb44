#pragma once
// A DISAG RM machine on a simulated line: answers the program's ENQ with STX, takes framed
// commands (text, checksum, CR) and acknowledges them with ACK, sends its own lines with
// checksum and CR, and counts the program's ACKs for them. Each part of the behaviour is
// scripted per test.
#include "support/MachineSimulator.h"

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
    // frame (the line would end up inside the program's handshake).
    bool SendLine(std::string_view text);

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
    void OnByte(uint8_t b);
    template <class Pred> bool WaitFor(Pred pred, std::chrono::milliseconds timeout) const;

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
};
