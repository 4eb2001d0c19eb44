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
    uint8_t b = 0;
    // The start byte goes before any command: the machine takes none before it.
    c.WriteByte(TRikaCom::Start);
    if (Sleep(100ms)) {
        if (c.ReadByteWait(b, t.AnswerWait, *this) == TRikaCom::TByteWait::Timeout) c.PostSync(SYNC_ERROR);
        c.DropInput();
    }
    std::string record;
    while (Sleep(t.PollPause)) {
        // Whatever still waits is left over from noise: each answer must be its own.
        c.DropInput();
        c.ProcessCommand(*this);
        if (Terminated()) break;
        c.DropInput();
        c.WriteByte(TRikaCom::SYN);
        const auto got = c.ReadByteWait(b, t.AnswerWait, *this);
        if (got == TRikaCom::TByteWait::Stopped) break;
        if (got == TRikaCom::TByteWait::Timeout) {
            c.PostSync(SYNC_ERROR);
            continue;
        }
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
        c.PostSync(SYNC_DATA, AnsiString(std::move(record)));
        record.clear();
    }
    c.WriteByte(TRikaCom::End);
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

void TRikaCom::ProcessCommand(TRikaComThread& thread)
{
    const auto m = thread.Queue.Peek();
    if (!m || m->Msg != WM_SENDSTRING) return;
    std::string frame(1, static_cast<char>(ESC));
    frame += m->Text.str();
    if (frame.back() != static_cast<char>(CR)) frame += static_cast<char>(CR);
    WriteStr(frame);
    uint8_t b = 0;
    if (ReadByteWait(b, m_timings.AnswerWait, thread) == TByteWait::Timeout) PostSync(SYNC_ERROR);
}

bool TRikaCom::Test(AnsiString& Version)
{
    Version = "";
    TProbeScope scope(*this, false, true, true);
    SetConnected(true);
    WriteByte(Start);
    // The version comes in one go: taken until the line is quiet for a moment.
    std::string version;
    for (int b = ProbeByte(m_timings.ProbeWait); b >= 0 && version.size() < MaxVersion; b = ProbeByte(20ms))
        version += static_cast<char>(b);
    DropInput();
    Version = AnsiString(version);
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
