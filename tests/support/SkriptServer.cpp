/*
 * Starts the prepared process and returns the port it prints as its first line, or 0 with a
 * reason.
 */
#include "support/SkriptServer.h"

#include <QDeadlineTimer>

int StarteSkriptServer(QProcess& p, QString& fehler)
{
    const QString name = p.arguments().value(0, p.program());
    p.start();
    if (!p.waitForStarted(60000)) {
        fehler = name + " did not start: " + p.errorString();
        return 0;
    }
    QDeadlineTimer frist(60000);
    // Waits until a whole line is buffered, the shared 60 s deadline passes, or no data comes
    // because the process ended.
    while (!p.canReadLine() && !frist.hasExpired() && p.waitForReadyRead(static_cast<int>(frist.remainingTime()))) {}
    bool zahl = false;
    const int port = p.canReadLine() ? QString::fromUtf8(p.readLine()).trimmed().toInt(&zahl) : 0;
    if (zahl && port > 0) return port;
    // The consumed first line is not in the message; only the output still unread is appended.
    fehler = name + (p.state() == QProcess::NotRunning ? QString(" ended (exit code %1)").arg(p.exitCode())
                                                          : QString(" printed no port within 60 s"));
    const QString ausgabe = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    if (!ausgabe.isEmpty()) fehler += ":\n" + ausgabe;
    return 0;
}
