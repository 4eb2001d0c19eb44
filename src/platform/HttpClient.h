#pragma once
// HTTP client of the download: HEAD probes and a GET whose body arrives piece by piece.
// libcurl runs on a worker thread of each request; results come back to the main thread as
// signals. Abort returns at once, whatever the request is doing (also while it connects), and no
// signal of an aborted request arrives afterwards. Only http and https are spoken, also on
// redirects; certificates are checked.
#include "AnsiString.h"

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <memory>

struct HttpAntwort {
    bool ok = false;             // the transfer completed as libcurl sees it
    long status = 0;             // HTTP status of the last response
    int64_t contentLength = -1;  // announced body length, -1 when the server announced none
    int64_t empfangen = 0;       // body bytes received
    AnsiString effektiveUrl;     // the URL after redirects
    AnsiString fehler;           // libcurl's message when not ok
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Zeitlimits {
        int verbindenMs = 15000;  // connection set-up
        int kopfMs = 30000;       // a whole HEAD request
        int stillstandS = 30;     // a transfer that moves less than one byte per second for so long ends
    };

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    AnsiString URL;
    AnsiString UserAgent = "Mozilla/3.0 (compatible)";
    AnsiString Accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    Zeitlimits Limits;
    // Certificates to trust in place of the system's (PEM file); empty: the system's.
    AnsiString CaDatei;

    // Start a request and return at once; RequestDone reports its end. A running request is aborted first.
    void Head();
    void GetASync();
    void Abort();
    bool Busy() const { return m_auftrag != nullptr; }
    // Worker threads of all clients that have not ended yet (their last report may still be on its
    // way to the main thread).
    static int LaufendeArbeiter();

    // Name of the document of the last request: the file-name part of the URL it ended at,
    // empty when the server answered with an error status or nothing.
    AnsiString DocName() const { return m_docName; }
    int64_t ContentLength() const { return m_contentLength; }
    int64_t RcvdCount() const { return m_empfangen; }

signals:
    void DocBegin();
    void DocData(const QByteArray& stueck);
    void RequestDone(const HttpAntwort& antwort);

private:
    struct Auftrag;
    static void ausfuehren(std::shared_ptr<Auftrag> a);
    static size_t schreiben(char* p, size_t size, size_t n, void* user);
    void starten(bool kopf);
    void stueckErhalten(uint64_t nr, int64_t contentLength, const QByteArray& stueck);
    void fertig(uint64_t nr, const HttpAntwort& antwort);

    std::shared_ptr<Auftrag> m_auftrag;
    uint64_t m_nr = 0;  // number of the running request; calls of earlier ones are dropped
    AnsiString m_docName;
    int64_t m_contentLength = -1;
    int64_t m_empfangen = 0;
    bool m_docBegonnen = false;
};

// The part of the URL after its last "/"; the whole URL when it has none.
AnsiString GetUrlDateiname(const AnsiString& url);
