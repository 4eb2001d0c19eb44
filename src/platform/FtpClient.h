#pragma once
// FTP client of the report upload: log in, change directory, store a file, ask a file's size.
// Every request runs on the worker thread of its connection (libcurl, passive mode); its end and
// its progress come back to the main thread as signals. Abort returns at once, whatever the
// request is doing (also while it connects); no signal of an aborted connection arrives
// afterwards, and a new request may start right away. The client may be destroyed at any moment.
// Only ftp and ftps are spoken; TLS is used where the server offers it. The server's certificate is
// checked first; one that fails the check (self-signed, say) does not end the upload: the connection
// is made again, still encrypted but without checking the certificate, for this and every later
// request of the connection. That keeps the data from eavesdroppers, not from a host posing as the
// server. Once the server offers TLS nothing goes in the clear.
// The password reaches libcurl as an option of its own, never inside a URL.
#include "AnsiString.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

enum class FtpAuftrag { Connect, Cwd, Put, Size };

struct FtpErgebnis {
    FtpAuftrag art = FtpAuftrag::Connect;
    int fehler = 0;        // 0: done; otherwise libcurl's code
    int64_t gesendet = 0;  // Put: bytes read from the local file and sent
    int64_t groesse = -1;  // Size: the server's size of HostFileName, -1 when it gave none
    bool ohneSize = false;  // Size: the server has no SIZE (500, 502, or no answer within Limits.sizeS)
};

class FtpClient : public QObject {
    Q_OBJECT
public:
    struct Zeitlimits {
        int verbindenMs = 30000;  // connection set-up and login
        int antwortS = 60;        // each answer of the server to a command
        int stillstandS = 60;     // a transfer that moves less than one byte per second for so long ends
        int sizeS = 10;           // the answer to SIZE: a server without the command may never give one
    };

    explicit FtpClient(QObject* parent = nullptr);
    ~FtpClient() override;

    AnsiString HostName;  // a host name or address, optionally after "ftp://" or "ftps://"
    AnsiString UserName, PassWord;
    AnsiString HostDirName, LocalFileName, HostFileName;
    int Port = 0;  // 0: the scheme's own port
    Zeitlimits Limits;
    AnsiString CaDatei;  // certificates to trust in place of the system's (PEM file); empty: the system's

    // Each returns at once; RequestDone reports the end. Connect opens a new connection (an older
    // one is aborted); the others use the open connection and open one when there is none.
    void ConnectAsync();
    void CwdAsync();
    void PutAsync();
    void SizeAsync();
    void Abort();
    bool Busy() const { return m_laufend > 0; }

signals:
    void Progress(int64_t count);
    void RequestDone(const FtpErgebnis& ergebnis);

private:
    struct Sitzung;
    struct Befehl;
    void auftrag(FtpAuftrag art);
    void fortschritt(uint64_t sitzung, int64_t count);
    void fertig(uint64_t sitzung, const FtpErgebnis& ergebnis);

    std::shared_ptr<Sitzung> m_sitzung;
    uint64_t m_nr = 0;  // number of the open connection; reports of earlier ones are dropped
    int m_laufend = 0;  // requests started and not yet reported
};

// URL of a file or folder on the server. Built from checked parts: empty when the host is not
// a plain host name or address (with "ftp://" or "ftps://" allowed before it) or a part holds a
// control character. Never holds user name or password.
std::string FtpUrl(const AnsiString& host, int port, const AnsiString& verzeichnis, const AnsiString& datei);
