#pragma once
// A scoring machine's end of a serial line: the master side of a pseudo-terminal whose slave
// the program opens as its port ("pts/N"). A thread reads what the program sends and hands each
// byte to the script of the test; both directions are recorded with their times.
#include "platform/AnsiString.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class MachineSimulator {
public:
    using Clock = std::chrono::steady_clock;
    struct Record {
        bool fromProgram;   // false: written by the machine
        uint8_t byte;
        Clock::time_point time;
    };

    MachineSimulator();
    ~MachineSimulator();
    MachineSimulator(const MachineSimulator&) = delete;
    MachineSimulator& operator=(const MachineSimulator&) = delete;

    AnsiString PortName() const { return m_portName; }   // "pts/N", or the stable name once asked for
    const std::string& DevicePath() const { return m_devicePath; }

    // A name below /dev that survives Unplug and Plug (a link in /dev/shm to the current line),
    // as a USB adapter keeps its name when plugged in again. PortName() gives it from now on.
    AnsiString StableName();
    // The machine's cable pulled: the line hangs up for the program (read end, hang-up).
    void Unplug();
    // Plugged in again: a new line behind the stable name.
    void Plug();

    // The script: runs on the simulator's thread for every byte the program sends.
    void SetOnByte(std::function<void(uint8_t)> handler);

    // Machine output, from any thread; false when the line took nothing for a second.
    bool Write(std::string_view bytes);
    // One byte at a time with a pause between them.
    bool WriteSlowly(std::string_view bytes, std::chrono::microseconds gap);

    // Paused: the program's bytes stay in the line unread (and unrecorded) until resumed.
    void SetReading(bool on);

    std::string FromProgram() const;   // every byte received so far
    std::vector<Record> Records() const;
    void ClearRecords();

    // CPU time the simulator's reading thread (where its script runs) has used, and its thread
    // id: benchmarks leave it out of the program's share.
    double ReaderCpuSeconds() const;
    int ReaderThreadId() const { return m_readerTid.load(); }

    // Waits until pred holds over the bytes received so far; false at the time-out.
    bool WaitForFromProgram(const std::function<bool(const std::string&)>& pred,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    void ReadLoop();
    void OpenLine();
    void StartReading();
    void StopReading();

    int m_master = -1;
    int m_slave = -1;   // held open so the line never hangs up between the program's openings
    int m_wake = -1;
    std::string m_devicePath;
    AnsiString m_portName;
    std::string m_link;   // full path of the stable name, when made

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::recursive_mutex m_handlerMutex;  // held while the script runs (a script may replace itself)
    std::function<void(uint8_t)> m_onByte;
    std::vector<Record> m_records;
    std::string m_fromProgram;
    bool m_reading = true;
    std::mutex m_writeMutex;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    clockid_t m_readerClock{};
    std::atomic<int> m_readerTid{0};
};

// Runs the main thread's event loop until pred holds or the time is up. The default is generous:
// on a busy machine the lowest-priority sender thread may wait seconds for the processor.
bool ProcessEventsUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(30));
// Runs the main thread's event loop for the time given.
void ProcessEventsFor(std::chrono::milliseconds time);
