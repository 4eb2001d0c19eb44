/*
 * Runs the Python FTP script as a child process and collects the event lines it prints on standard
 * output. The constructor passes the prepared process to StarteSkriptServer to get the port.
 * Ereignisse keeps every line read so far in m_zeilen, and Anzahl counts those lines by prefix.
 */
#include "FtpServer.h"

#include "support/DownloadServer.h"
#include "support/SkriptServer.h"

FtpServer::FtpServer(const QString& root, const QString& user, const QString& password, const QString& mode, bool tls)
{
    // The system's interpreter: pyftpdlib is a Debian package.
    m_proc.setProgram("/usr/bin/python3");
    QStringList args{QStringLiteral(PELK_SOURCE_DIR "/tests/support/ftp_server.py"), root, user, password, mode};
    if (tls) args << DownloadServer::CertDatei();
    m_proc.setArguments(args);
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_port = StarteSkriptServer(m_proc, m_fehler);
}

FtpServer::~FtpServer()
{
    // Closes the script's input first, and kills it only if it has not ended within two seconds.
    m_proc.closeWriteChannel();
    if (!m_proc.waitForFinished(2000)) {
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
}

QStringList FtpServer::Ereignisse()
{
    // A zero wait only picks up output already there; lines are appended, so each call returns
    // everything seen so far.
    m_proc.waitForReadyRead(0);
    while (m_proc.canReadLine()) m_zeilen << QString::fromUtf8(m_proc.readLine()).trimmed();
    return m_zeilen;
}

int FtpServer::Anzahl(const QString& anfang)
{
    int n = 0;
    for (const auto& z : Ereignisse())
        if (z.startsWith(anfang)) ++n;
    return n;
}
