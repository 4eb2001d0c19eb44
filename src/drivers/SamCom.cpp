#include "SamCom.h"

#include <utility>

using namespace std::chrono_literals;

void TSamComThread::Execute()
{
    TSamCom& c = *Owner;
    const TPollTimings t = c.m_timings;
    const TMachineComPort::TPollingSpan polling(c);
    c.WriteByte(TSamCom::Start);
    std::string record;
    uint8_t b = 0;
    bool answered = false;   // the first answer of the opening is reported
    while (c.PauseDropping(t.PollPause, *this)) {
        c.WriteByte(TSamCom::ENQ);
        const auto got = c.ReadByteWait(b, t.AnswerWait, *this);
        if (got == TSamCom::TByteWait::Stopped) break;
        if (got == TSamCom::TByteWait::Timeout) {
            c.PostSync(SYNC_ERROR);
            continue;
        }
        if (!std::exchange(answered, true)) c.PostSync(SYNC_STATUS, {}, TSamCom::STATUS_ANSWERING);
        if (b != TSamCom::STX) continue;   // NAK: nothing to send
        const auto r = c.ReadRecord(record, TSamCom::ETB, TSamCom::MaxRecord, t.ByteGap, *this);
        if (r == TSamCom::TRecordRead::Stopped) break;
        if (r == TSamCom::TRecordRead::Stalled) continue;
        // The two bytes after ETB are no part of the record.
        for (int i = 0; i < 2; ++i) c.ReadByteWait(b, t.ByteGap, *this);
        if (r == TSamCom::TRecordRead::TooLong) continue;
        // Acknowledged before it is handed on: the window closes the port for the record, and an
        // unacknowledged record would come again with the next poll (its shots stored twice).
        // A record not yet acknowledged when the port closes stays the machine's: it comes again.
        if (!Sleep(t.AckPause)) break;
        c.WriteByte(TSamCom::ACK);
        c.HandOnConfirmed(std::move(record));
    }
    if (!c.LineLost()) c.WriteByte(TSamCom::End);
}

TSamCom::TSamCom(QObject* owner) : TMachineComPort(owner)
{
    BaudRate = br9600;
    DiscardNull = false;
    Events = 0;
    SyncMethod = smThreadSync;
    m_timings.PollPause = 10ms;
    m_timings.AckPause = 300ms;
    OnAfterOpen = [this](TCustomComPort* s) { OnAfterOpenEvent(s); };
    OnBeforeClose = [this](TCustomComPort* s) { OnBeforeCloseEvent(s); };
}

TSamCom::~TSamCom()
{
    SetConnected(false);
}

void TSamCom::OnAfterOpenEvent(TCustomComPort*)
{
    if (Thread) return;
    Thread = std::make_unique<TSamComThread>(this);
    Thread->Start(TWorkerThread::tpLowest);
}

void TSamCom::OnBeforeCloseEvent(TCustomComPort*)
{
    StopWorker(Thread);
}

bool TSamCom::Test()
{
    TProbeScope scope(*this, false, true, true);
    SetConnected(true);
    WriteByte(Start);
    std::this_thread::sleep_for(10ms);
    WriteByte(ENQ);
    const int b = ProbeByte(m_timings.ProbeWait);
    WriteByte(End);
    return b == ACK || b == NAK;
}
