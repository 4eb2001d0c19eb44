#pragma once
// The scripted HTTP server of the download tests (tests/support/download_server.py) on 127.0.0.1.
#include <QProcess>
#include <QString>
#include <string>

class DownloadServer {
public:
    // Serves the files of `dir`; the port is ready when the constructor returns (0 when it failed).
    explicit DownloadServer(const QString& dir);
    ~DownloadServer();
    int Port() const { return m_port; }
    std::string Url(const std::string& verhalten, const std::string& datei) const;
    // Request lines so far: "METHOD PATH|User-Agent|Accept".
    QStringList Anfragen();
    int Anzahl(const QString& anfang);

private:
    QProcess m_proc;
    int m_port = 0;
    QStringList m_zeilen;
};
