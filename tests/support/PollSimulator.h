#pragma once
// The polled scoring machines on a simulated line: the RIKA SAG 1 (start 0xD3, SYN polls,
// records SOH..EOT and one byte after, FF confirms, ESC commands ending in CR, end 0xD0) and the
// SAM 4000 (start 0xB2, ENQ polls answered NAK when idle, records STX..ETB and two bytes after,
// ACK confirms, end 0xB0). A record stays the machine's until it is confirmed: a poll without the
// confirmation in between gets it again.
#include "support/MachineSimulator.h"

#include <atomic>
#include <deque>

class PollSimulator {
public:
    struct Protocol {
        uint8_t start, end, poll, confirm, recordStart, recordEnd;
        std::string trailer;        // bytes after the record's end byte
        std::string idleAnswer;     // answer to a poll without a record
        bool commands;              // ESC ... CR commands, each answered with one byte
        std::string startAnswer;    // answer to the start byte (RIKA: its version)
    };
    static Protocol Rika();
    static Protocol Sam();

    explicit PollSimulator(Protocol p);
    ~PollSimulator();

    MachineSimulator Line;
    AnsiString PortName() const { return Line.PortName(); }

    // Script.
    void SetAnswering(bool on) { m_answering = on; }    // false: the machine is silent
    void SetAnswerCommands(bool on) { m_answerCommands = on; }
    void SetStartAnswer(std::string bytes);              // RIKA: its version after the start byte
    void SetProbeAnswer(std::string bytes);              // answer to polls while no record waits
    // A record (the bytes between its start and end byte) sent on the next poll until confirmed.
    // missedConfirms: so many confirmations the machine misses; it sends the record again after each.
    void QueueRecord(std::string body, int missedConfirms = 0);
    // Bytes sent once on the next poll, as they stand (a broken or stalled record, noise).
    void QueueRaw(std::string bytes);

    // What the program did.
    std::vector<std::string> Commands() const;   // RIKA: the texts between ESC and CR
    int Polls() const;
    int Confirms() const;
    int Starts() const;
    int Ends() const;
    std::size_t Waiting() const;                  // records and raw answers not yet done

    bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    void OnByte(uint8_t b);

    Protocol m_p;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::atomic<bool> m_answering{true};
    std::atomic<bool> m_answerCommands{true};
    struct Item {
        std::string bytes;
        bool record;
        int missed = 0;
        bool sent = false;
    };
    std::deque<Item> m_items;
    std::vector<std::string> m_commands;
    std::string m_command;
    bool m_inCommand = false;
    int m_polls = 0, m_confirms = 0, m_starts = 0, m_ends = 0;
};

// The components' clock for tests: the real one, moved forward by Advance (from any thread).
class AdvancingClock {
public:
    std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now() + std::chrono::nanoseconds(m_ahead.load()); }
    void Advance(std::chrono::nanoseconds d) { m_ahead += d.count(); }
    std::function<std::chrono::steady_clock::time_point()> Fn() const { return [this] { return Now(); }; }

private:
    std::atomic<std::chrono::nanoseconds::rep> m_ahead{0};
};
