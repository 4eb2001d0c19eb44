#pragma once
// RIKA SAG 1 component: a polling thread sends the start byte, the queued settings commands
// (ESC, text, CR) and SYN polls, collects each record between SOH and EOT, confirms it with FF
// and hands it to the main thread. A poll the machine leaves unanswered is no error: its
// silence and its coming back are reported through OnStatus.
#include "MachineComPort.h"

enum RikaSchuss : uint8_t { sz1, sz2, sz3, sz4, sz5 };
enum RikaZehntelwertung : uint8_t { zwKZ, zwZR, zwZT, zwZRT };

class TRikaCom;

// The machine's settings; every accepted change goes out as its command.
class TRikaConfig {
public:
    explicit TRikaConfig(TRikaCom* owner) : Owner(owner) {}
    TRikaConfig(const TRikaConfig&) = delete;
    TRikaConfig& operator=(const TRikaConfig&) = delete;

    int32_t Serie() const { return m_serie; }
    int32_t Teiler() const { return m_teiler; }
    int32_t Teilerfaktor() const { return m_teilerfaktor; }
    RikaSchuss Schuss() const { return m_schuss; }
    RikaZehntelwertung Zehntelwertung() const { return m_zehntelwertung; }

    // Values outside their range are ignored: nothing stored, nothing sent.
    void SetSerie(int32_t v);          // 0 to 200
    void SetTeiler(int32_t v);         // 0 to 6500
    void SetTeilerfaktor(int32_t v);   // 1 to 99
    void SetSchuss(RikaSchuss v);
    void SetZehntelwertung(RikaZehntelwertung v);

    // All five commands again, in the order above.
    void SendEinstellungen();
    // Copies the five values; nothing is sent and the owner stays.
    void Assign(const TRikaConfig& source);

private:
    TRikaCom* const Owner;
    int32_t m_serie = 10;
    int32_t m_teiler = 0;
    int32_t m_teilerfaktor = 1;
    RikaSchuss m_schuss = sz1;
    RikaZehntelwertung m_zehntelwertung = zwKZ;
};

class TRikaComThread : public TWorkerThread {
public:
    explicit TRikaComThread(TRikaCom* owner) : Owner(owner) {}
    TRikaCom* const Owner;
    TCommandQueue Queue;

protected:
    void Execute() override;
};

class TRikaCom : public TMachineComPort {
public:
    static constexpr uint8_t SOH = 0x01, EOT = 0x04, FF = 0x0C, SYN = 0x16, ESC = 0x1B, CR = 0x0D;
    static constexpr uint8_t Start = 0xD3, End = 0xD0;
    // The longest record: its head and 999 shot blocks.
    static constexpr std::size_t MaxRecord = 32 + 24 * 999;
    static constexpr std::size_t MaxVersion = 64;

    explicit TRikaCom(QObject* owner = nullptr);
    ~TRikaCom() override;

    TRikaConfig* GetEinstellungen() { return &Config; }
    void SetEinstellungen(const TRikaConfig& source) { Config.Assign(source); }

    // Queues a command for the thread; dropped while the port is closed.
    void SendString(const AnsiString& text);

    void SetTimings(const TPollTimings& t) { m_timings = t; }   // while closed
    const TPollTimings& Timings() const { return m_timings; }

    // Probe on Port, synchronous; true when the machine answered the poll. Version: the bytes
    // it sent after the start byte (its version in hundredths as digits).
    bool Test(AnsiString& Version);
    bool Test();

private:
    friend class TRikaComThread;
    void OnAfterOpenEvent(TCustomComPort* Sender);
    void OnBeforeCloseEvent(TCustomComPort* Sender);
    // Sends the next queued command and waits for its answer byte; none when nothing was queued.
    std::optional<TByteWait> ProcessCommand(TRikaComThread& thread);

    TRikaConfig Config{this};
    std::unique_ptr<TRikaComThread> Thread;   // main thread only
    TPollTimings m_timings;
};
