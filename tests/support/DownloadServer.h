#pragma once
// The scripted HTTP server of the download tests (tests/support/download_server.py) on 127.0.0.1.
#include <QProcess>
#include <QString>
#include <string>

class DownloadServer {
public:
    // Serves the files of `dir`; the port is ready when the constructor returns (0 when it failed).
    // With `https` it speaks TLS with the certificate of CertDatei() for 127.0.0.1.
    explicit DownloadServer(const QString& dir, bool https = false);
    static QString CertDatei();
    ~DownloadServer();
    int Port() const { return m_port; }
    // Why the server did not come up (empty once it did), with what it printed.
    const QString& Fehler() const { return m_fehler; }
    std::string Url(const std::string& verhalten, const std::string& datei) const;
    // Request lines so far: "METHOD PATH|User-Agent|Accept".
    QStringList Anfragen();
    int Anzahl(const QString& anfang);

private:
    QProcess m_proc;
    QString m_schema;
    int m_port = 0;
    QString m_fehler;
    QStringList m_zeilen;
};
