/*
 * Runs the download test server as a python3 child process that serves a directory over HTTP, or
 * over HTTPS with the test certificate, and reads back the request lines it prints.
 * StarteSkriptServer starts the process and yields the port, filling m_fehler when it fails.
 */
#include "DownloadServer.h"

#include "support/SkriptServer.h"

QString DownloadServer::CertDatei() { return QStringLiteral(PELK_SOURCE_DIR "/tests/support/download_server_test_cert.pem"); }

DownloadServer::DownloadServer(const QString& dir, bool https) : m_schema(https ? "https" : "http")
{
    m_proc.setProgram("python3");
    QStringList args{QStringLiteral(PELK_SOURCE_DIR "/tests/support/download_server.py"), dir};
    if (https) args << CertDatei();
    m_proc.setArguments(args);
    m_port = StarteSkriptServer(m_proc, m_fehler);
}

DownloadServer::~DownloadServer()
{
    m_proc.closeWriteChannel();
    // Closing its input is the first request to stop. The process is killed only if it has not
    // exited within two seconds.
    if (!m_proc.waitForFinished(2000)) {
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
}

std::string DownloadServer::Url(const std::string& verhalten, const std::string& datei) const
{
    return m_schema.toStdString() + "://127.0.0.1:" + std::to_string(m_port) + "/" + verhalten + "/" + datei;
}

QStringList DownloadServer::Anfragen()
{
    // A zero wait just picks up output that is already pending. Lines accumulate in m_zeilen, so
    // each call returns every request so far.
    m_proc.waitForReadyRead(0);
    while (m_proc.canReadLine()) m_zeilen << QString::fromUtf8(m_proc.readLine()).trimmed();
    return m_zeilen;
}

int DownloadServer::Anzahl(const QString& anfang)
{
    int n = 0;
    for (const auto& z : Anfragen())
        if (z.startsWith(anfang)) ++n;
    return n;
}
