#pragma once
// The FTP server of the upload tests (tests/support/ftp_server.py, pyftpdlib) on 127.0.0.1.
#include "support/Fixtures.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class FtpServer {
public:
    // Serves `root` to one user; the modes are those of ftp_server.py. With `tls` it offers TLS with
    // the self-signed certificate for 127.0.0.1 of DownloadServer::CertDatei(). The port is ready
    // when the constructor returns (0 when the server did not start).
    FtpServer(const QString& root, const QString& user, const QString& password, const QString& mode = "normal",
              bool tls = false);
    ~FtpServer();
    int Port() const { return m_port; }
    // Why the server did not come up (empty once it did), with what it printed.
    const QString& Fehler() const { return m_fehler; }
    // Event lines so far ("CONNECT", "LOGIN user", "RECEIVED name size", ...).
    QStringList Ereignisse();
    int Anzahl(const QString& anfang);

private:
    QProcess m_proc;
    int m_port = 0;
    QString m_fehler;
    QStringList m_zeilen;
};

