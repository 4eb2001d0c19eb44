#pragma once
// Serial port component over POSIX termios: the base of the scoring-machine components.
// The port is opened raw, exclusively, 8N1 without flow control; DTR and RTS are raised where
// the device has modem lines (a pseudo-terminal has none, which is no error).
//
// Port names are device names under /dev ("ttyUSB0", "ttyS0", "pts/3"); a Windows name "COMn"
// means /dev/ttyS(n-1).
#include "AnsiString.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

class QObject;
class WakeEvent;
class MainThreadQueue;

// Raised when a port cannot be opened; the text names the port and the system's reason.
class EComPort : public std::runtime_error {
public:
    EComPort(const AnsiString& port, int code);
    const AnsiString& Port() const { return m_port; }
    int Code() const { return m_code; }

private:
    AnsiString m_port;
    int m_code;
};

enum TBaudRate { br2400, br9600, br38400 };
enum TDataBits { dbEight };
enum TStopBits { sbOneStopBit };
enum TParityBits { prNone };
enum TDTRFlowControl { dtrDisable, dtrEnable };
enum TRTSFlowControl { rtsDisable, rtsEnable };
enum TFlowControl { fcCustom };
enum TSyncMethod { smThreadSync, smNone };

// Received-data events the port reports.
enum TComEvent : unsigned { evRxChar = 1, evDSR = 2 };
using TComEvents = unsigned;

// Line signals for Signals().
enum TComSignal : unsigned { csCTS = 1, csDSR = 2, csRing = 4, csRLSD = 8 };
using TComSignals = unsigned;

struct TComParity {
    TParityBits Bits = prNone;
    bool Check = false;
    bool Replace = false;
};

struct TComFlowControl {
    TDTRFlowControl ControlDTR = dtrEnable;
    TRTSFlowControl ControlRTS = rtsEnable;
    TFlowControl FlowControl = fcCustom;
    bool DSRSensitivity = false;
    bool OutCTSFlow = false;
    bool OutDSRFlow = false;
    bool XonXoffIn = false;
    bool XonXoffOut = false;
    bool TxContinueOnXoff = true;
};

class TCustomComPort;
using TNotifyEvent = std::function<void(TCustomComPort* Sender)>;
using TRxCharEvent = std::function<void(TCustomComPort* Sender, int Count)>;
using TDSRChangeEvent = std::function<void(TCustomComPort* Sender, bool OnOff)>;

class TCustomComPort {
public:
    // The owner is the main-thread object the component belongs to (may be null).
    explicit TCustomComPort(QObject* owner = nullptr);
    virtual ~TCustomComPort();
    TCustomComPort(const TCustomComPort&) = delete;
    TCustomComPort& operator=(const TCustomComPort&) = delete;

    // Line settings: set before opening.
    TBaudRate BaudRate = br9600;
    TDataBits DataBits = dbEight;
    TStopBits StopBits = sbOneStopBit;
    TComParity Parity;
    TComFlowControl FlowControl;
    bool DiscardNull = false;
    TComEvents Events = 0;
    TSyncMethod SyncMethod = smThreadSync;

    // Events. OnRxChar and OnDSRChange as they are when the port opens serve until it closes;
    // with smNone they run on the port's event thread, with smThreadSync on the main thread.
    TRxCharEvent OnRxChar;
    TDSRChangeEvent OnDSRChange;
    TNotifyEvent OnAfterOpen;
    TNotifyEvent OnBeforeClose;
    // The line went away while open (device unplugged: hang-up, I/O error); raised once per
    // opening, at once on the thread that notices it: the event thread, or the thread that reads,
    // writes or waits for input. The port stays open until closed; its waits end at once.
    TNotifyEvent OnLineLost;

    const AnsiString& Port() const { return m_port; }
    void SetPort(const AnsiString& port) { m_port = port; }

    bool Connected() const { return m_fd >= 0; }
    // The line went away during this opening (see OnLineLost).
    bool LineLost() const { return m_lineLost.load(); }
    // true: opens, then OnAfterOpen; false: OnBeforeClose, then closes. Main thread only.
    void SetConnected(bool value);

    int InputCount() const;
    int Read(void* buffer, int count);                   // takes up to count waiting bytes
    int Write(const void* buffer, int count);            // sends all bytes; returns the count sent
    int WriteStr(const std::string& s) { return Write(s.data(), static_cast<int>(s.size())); }
    void ClearBuffer(bool input, bool output);
    void TransmitChar(char c);
    TComSignals Signals() const;

    // Waits until input is waiting, the time is up, the cancel descriptor becomes readable or
    // the line is lost; true when input is waiting.
    bool WaitForInput(std::chrono::milliseconds timeout, int cancelFd = -1);

    // Runs fn on the main thread later, unless this port has closed (or closed and reopened)
    // in the meantime. With afterClose the call runs also then: what was received before a
    // close is still handed on, in order with everything else posted.
    void PostToMainThread(std::function<void()> fn, bool afterClose = false);
    // Main thread, after a close: runs now the calls still waiting (those kept over the close),
    // so that they reach the state the owner had when it closed the port.
    void DeliverReceived();

private:
    void Open();
    void Close();
    void EventLoop();
    void Dispatch(const std::function<void()>& fn);
    void LineLostNow();

    AnsiString m_port = "COM1";
    int m_fd = -1;
    std::unique_ptr<MainThreadQueue> m_sync;
    std::atomic<uint64_t> m_session{0};       // odd while open
    std::atomic<bool> m_lineLost{false};
    std::unique_ptr<WakeEvent> m_stop;
    std::thread m_eventThread;
    TRxCharEvent m_rxHandler;                 // copies taken at opening for the event thread
    TDSRChangeEvent m_dsrHandler;
    TNotifyEvent m_lostHandler;
};

// "COM3" -> "/dev/ttyS2", "ttyUSB0" -> "/dev/ttyUSB0", "pts/3" -> "/dev/pts/3", "/dev/ttyS0" as is.
// Names that would leave /dev give an empty path.
std::filesystem::path SerialDevicePath(const AnsiString& port);

// The machine's serial ports as port names ("ttyS0", "ttyUSB0", "ttyACM0", ...) in natural
// order: devices behind a driver, without the placeholder UARTs that have no hardware.
std::vector<AnsiString> ListSerialPorts(const std::filesystem::path& sysClassTty = "/sys/class/tty");
