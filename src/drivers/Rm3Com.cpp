/*
 * Handles the older machine's line. Opening clears the line state and sends the stored settings
 * text with a trailing CR. The same text goes out again whenever the machine reports the line
 * "ENDE". Received bytes are collected into CR-ended lines: overlong ones are dropped whole and
 * every other line goes to OnData. While the port is open, a DSR drop starts a single-shot
 * watchdog that reports error 1 through OnError unless DSR returns first, and closing discards it.
 */
#include "Rm3Com.h"

#include <QTimer>

TRm3Com::TRm3Com(QObject* owner) : TMachineComPort(owner)
{
    BaudRate = br2400;
    DiscardNull = true;
    Events = evRxChar | evDSR;
    SyncMethod = smThreadSync;
    OnRxChar = [this](TCustomComPort* s, int count) { RxCharEvent(s, count); };
    OnDSRChange = [this](TCustomComPort* s, bool on) { OnDSRChangeEvent(s, on); };
    OnAfterOpen = [this](TCustomComPort* s) { OnAfterOpenEvent(s); };
    OnBeforeClose = [this](TCustomComPort* s) { OnBeforeCloseEvent(s); };
}

TRm3Com::~TRm3Com()
{
    SetConnected(false);
}

void TRm3Com::SendInitText()
{
    WriteStr(InitText.str() + '\r');
}

void TRm3Com::SetInitString(const AnsiString& text)
{
    InitText = text;
    // PortOpen is 1 only between OnAfterOpenEvent and OnBeforeCloseEvent; otherwise the text just
    // waits for the next opening.
    if (PortOpen == 1) SendInitText();
}

bool TRm3Com::WatchdogActive() const
{
    return Watchdog && Watchdog->isActive();
}

void TRm3Com::OnAfterOpenEvent(TCustomComPort*)
{
    LineBuffer.clear();
    m_lineOverflow = false;
    PortOpen = 1;
    SendInitText();
}

void TRm3Com::OnBeforeCloseEvent(TCustomComPort*)
{
    PortOpen = 0;
    Watchdog.reset();
}

void TRm3Com::OnDSRChangeEvent(TCustomComPort*, bool OnOff)
{
    if (PortOpen != 1) return;
    // Any DSR change cancels a running watchdog, and only a drop arms a new one, so DSR returning
    // within m_timings.Watchdog (15000 ms by default) reports nothing.
    Watchdog.reset();
    if (OnOff) return;
    Watchdog = std::make_unique<QTimer>();
    Watchdog->setSingleShot(true);
    QObject::connect(Watchdog.get(), &QTimer::timeout, [this] { Rm3TimeoutError(); });
    Watchdog->start(m_timings.Watchdog);
}

void TRm3Com::Rm3TimeoutError()
{
    if (OnError) OnError(this, 1);
}

void TRm3Com::RxCharEvent(TCustomComPort*, int)
{
    char buf[256];
    for (int n; (n = Read(buf, sizeof buf)) > 0;) {
        for (int i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\0') continue;
            if (c != '\r') {
                if (LineBuffer.size() < MaxLine) LineBuffer += c;
                else m_lineOverflow = true;
                continue;
            }
            std::string line;
            line.swap(LineBuffer);
            const bool overflow = m_lineOverflow;
            m_lineOverflow = false;
            // A line that outgrew MaxLine is dropped whole, and the flag is cleared so the next
            // line starts clean.
            if (overflow) continue;
            if (line == "ENDE") {
                // The machine takes its settings again once it is ready (DSR on).
                for (int k = 0; k < m_timings.DsrLooks && !(Signals() & csDSR); ++k)
                    std::this_thread::sleep_for(m_timings.DsrLook);
                // Sent even if DSR stayed off through all DsrLooks checks (10 × 10 ms by default);
                // the loop only delays it.
                SendInitText();
            }
            // "ENDE" itself is still handed to OnData after the resend.
            if (OnData) OnData(this, AnsiString(line));
            // The handler may have closed the port.
            if (!Connected()) return;
        }
    }
}
