#pragma once
// Older DISAG RM II/RM III line component: plain lines at 2400 baud, an unframed settings text
// sent on opening and again after each "ENDE" line, and a watchdog on the DSR line.
#include "MachineComPort.h"

class QTimer;

struct TRm3ComTimings {
    std::chrono::milliseconds Watchdog{15000};   // DSR off this long: the machine is gone
    std::chrono::milliseconds DsrLook{10};       // after "ENDE": DSR looked at this often ...
    int DsrLooks = 10;                           // ... at most so many times
};

class TRm3Com : public TMachineComPort {
public:
    static constexpr std::size_t MaxLine = 1024;   // longer lines are noise and dropped

    explicit TRm3Com(QObject* owner = nullptr);
    ~TRm3Com() override;

    const AnsiString& Einstellstring() const { return InitText; }
    // Stores the text; while open it goes out at once, followed by CR.
    void SetInitString(const AnsiString& text);

    void SetTimings(const TRm3ComTimings& t) { m_timings = t; }
    bool WatchdogActive() const;

private:
    void RxCharEvent(TCustomComPort* Sender, int Count);
    void OnDSRChangeEvent(TCustomComPort* Sender, bool OnOff);
    void OnAfterOpenEvent(TCustomComPort* Sender);
    void OnBeforeCloseEvent(TCustomComPort* Sender);
    void Rm3TimeoutError();
    void SendInitText();

    uint8_t PortOpen = 0;
    AnsiString InitText = "131501121";
    std::string LineBuffer;
    bool m_lineOverflow = false;
    // A timer of the main thread, where the DSR changes arrive: nothing waits for anything.
    std::unique_ptr<QTimer> Watchdog;
    TRm3ComTimings m_timings;
};
