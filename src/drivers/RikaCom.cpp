#include "RikaCom.h"

using namespace std::chrono_literals;

void TRikaConfig::SetSerie(int32_t v)
{
    if (v < 0 || v > 200) return;
    m_serie = v;
    Owner->SendString(AnsiString::Format("S%03d", v));
}

void TRikaConfig::SetTeiler(int32_t v)
{
    if (v < 0 || v > 6500) return;
    m_teiler = v;
    Owner->SendString(AnsiString::Format("T%04d", v));
}

void TRikaConfig::SetTeilerfaktor(int32_t v)
{
    if (v < 1 || v > 99) return;
    m_teilerfaktor = v;
    Owner->SendString(AnsiString::Format("F%02d", v));
}

void TRikaConfig::SetSchuss(RikaSchuss v)
{
    m_schuss = v;
    Owner->SendString(AnsiString::Format("U%d", static_cast<int>(v) + 1));
}

void TRikaConfig::SetZehntelwertung(RikaZehntelwertung v)
{
    m_zehntelwertung = v;
    Owner->SendString(AnsiString::Format("Z%d", static_cast<int>(v)));
}

void TRikaConfig::SendEinstellungen()
{
    SetSerie(m_serie);
    SetTeiler(m_teiler);
    SetTeilerfaktor(m_teilerfaktor);
    SetSchuss(m_schuss);
    SetZehntelwertung(m_zehntelwertung);
}

void TRikaConfig::Assign(const TRikaConfig& source)
{
    m_serie = source.m_serie;
    m_teiler = source.m_teiler;
    m_teilerfaktor = source.m_teilerfaktor;
    m_schuss = source.m_schuss;
    m_zehntelwertung = source.m_zehntelwertung;
}

void TRikaComThread::Execute()
{
    TRikaCom& c = *Owner;
    const TPollTimings t = c.m_timings;
    const TMachineComPort::TPollingSpan polling(c);
    uint8_t b = 0;
    // The machine's first answer of the opening, and each time it answers again after falling
    // silent: a poll or command without an answer is no error (the machine may be busy), its
    // silence and its coming back are reported once each.
    bool answered = false, silent = false;
    auto heard = [&] {
        if (answered && !silent) return;
        answered = true;
        silent = false;
        c.PostSync(SYNC_STATUS, {}, TRikaCom::STATUS_ANSWERING);
    };
    // The start byte goes before any command: the machine takes none before it. Left without
    // an answer, it is the one error of the opening.
    c.WriteByte(TRikaCom::Start);
    if (Sleep(100ms)) {
        const auto start = c.ReadByteWait(b, t.AnswerWait, *this);
        if (start == TRikaCom::TByteWait::Timeout) c.PostSync(SYNC_ERROR);
        else if (start == TRikaCom::TByteWait::Byte) heard();
    }
    std::string record;
    while (!Terminated() && !c.LineLost()) {
        // Whatever waits is left over from noise: each answer must be its own.
        c.DropInput();
        const auto command = c.ProcessCommand(*this);
        if (command == TRikaCom::TByteWait::Stopped) break;
        if (command == TRikaCom::TByteWait::Byte) heard();
        if (command) c.DropInput();
        c.WriteByte(TRikaCom::SYN);
        // The answer is looked for after the pause, by which a machine has given it: one
        // wake-up a poll.
        if (!Sleep(t.PollPause)) break;
        const auto got = c.ReadByteWait(b, std::max(t.AnswerWait - t.PollPause, 0ms), *this);
        if (got == TRikaCom::TByteWait::Stopped) break;
        if (got == TRikaCom::TByteWait::Timeout) {
            if (!silent) c.PostSync(SYNC_STATUS, {}, TRikaCom::STATUS_SILENT);
            silent = true;
            continue;
        }
        heard();
        if (b != TRikaCom::SOH) continue;
        const auto r = c.ReadRecord(record, TRikaCom::EOT, TRikaCom::MaxRecord, t.ByteGap, *this);
        if (r == TRikaCom::TRecordRead::Stopped) break;
        if (r == TRikaCom::TRecordRead::Stalled) continue;
        uint8_t nach = 0;
        c.ReadByteWait(nach, t.ByteGap, *this);   // the byte after EOT is no part of the record
        if (r == TRikaCom::TRecordRead::TooLong) continue;
        // A record not yet confirmed when the port closes stays the machine's: it comes again.
        if (Terminated()) break;
        // Confirmed before it is handed on: the window closes the port for the record, and the
        // machine must not keep it for the next poll.
        c.WriteByte(TRikaCom::FF);
        c.HandOnConfirmed(std::move(record));
    }
    if (!c.LineLost()) c.WriteByte(TRikaCom::End);
}

TRikaCom::TRikaCom(QObject* owner) : TMachineComPort(owner)
{
    BaudRate = br9600;
    DiscardNull = false;
    Events = 0;
    SyncMethod = smThreadSync;
    m_timings.PollPause = 50ms;
    OnAfterOpen = [this](TCustomComPort* s) { OnAfterOpenEvent(s); };
    OnBeforeClose = [this](TCustomComPort* s) { OnBeforeCloseEvent(s); };
}

TRikaCom::~TRikaCom()
{
    SetConnected(false);
}

void TRikaCom::OnAfterOpenEvent(TCustomComPort*)
{
    if (!Thread) {
        Thread = std::make_unique<TRikaComThread>(this);
        Thread->Start(TWorkerThread::tpNormal);
    }
    Config.SendEinstellungen();
}

void TRikaCom::OnBeforeCloseEvent(TCustomComPort*)
{
    StopWorker(Thread);
}

void TRikaCom::SendString(const AnsiString& text)
{
    if (Thread) Thread->Queue.Post({WM_SENDSTRING, 0, text});
}

std::optional<TRikaCom::TByteWait> TRikaCom::ProcessCommand(TRikaComThread& thread)
{
    const auto m = thread.Queue.Peek();
    if (!m || m->Msg != WM_SENDSTRING) return std::nullopt;
    std::string frame(1, static_cast<char>(ESC));
    frame += m->Text.str();
    if (frame.back() != static_cast<char>(CR)) frame += static_cast<char>(CR);
    WriteStr(frame);
    uint8_t b = 0;
    return ReadByteWait(b, m_timings.AnswerWait, thread);
}

bool TRikaCom::Test(AnsiString& Version)
{
    Version = "";
    TProbeScope scope(*this, false, true, true);
    SetConnected(true);
    WriteByte(Start);
    // The machine has its full time after the start byte; its version comes meanwhile.
    Version = AnsiString(ProbeBytes(m_timings.ProbeWait, MaxVersion));
    WriteByte(SYN);
    const int b = ProbeByte(m_timings.ProbeWait);
    const bool answered = b == 0x00 || b == 0x01;
    WriteByte(End);
    std::this_thread::sleep_for(10ms);
    DropInput();
    return answered;
}

bool TRikaCom::Test()
{
    AnsiString version;
    return Test(version);
}
