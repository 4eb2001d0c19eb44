#pragma once
// SAM 4000 component: a polling thread sends the start byte and ENQ polls, collects each record
// between STX and ETB, acknowledges it with ACK and hands it to the main thread.
#include "MachineComPort.h"

class TSamCom;

class TSamComThread : public TWorkerThread {
public:
    explicit TSamComThread(TSamCom* owner) : Owner(owner) {}
    TSamCom* const Owner;

protected:
    void Execute() override;
};

class TSamCom : public TMachineComPort {
public:
    static constexpr uint8_t STX = 0x02, ENQ = 0x05, ACK = 0x06, NAK = 0x15, ETB = 0x17, CR = 0x0D;
    static constexpr uint8_t Start = 0xB2, End = 0xB0;
    // The longest record: its head and 99 shot blocks.
    static constexpr std::size_t MaxRecord = 31 + 24 * 99;

    explicit TSamCom(QObject* owner = nullptr);
    ~TSamCom() override;

    void SetTimings(const TPollTimings& t) { m_timings = t; }   // while closed
    const TPollTimings& Timings() const { return m_timings; }

    // Probe on Port, synchronous; true when the machine answered the poll with ACK or NAK.
    bool Test();

private:
    friend class TSamComThread;
    void OnAfterOpenEvent(TCustomComPort* Sender);
    void OnBeforeCloseEvent(TCustomComPort* Sender);

    std::unique_ptr<TSamComThread> Thread;   // main thread only
    TPollTimings m_timings;
};
