#include "PrivaterCupsd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cups/cups.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Whether the scheduler accepts a connection on its socket (lpstat -r says yes before it does).
bool nimmtVerbindungAn(const QString& sock)
{
    const QByteArray pfad = sock.toLocal8Bit();
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (pfad.size() >= static_cast<int>(sizeof a.sun_path)) return false;
    std::memcpy(a.sun_path, pfad.constData(), static_cast<std::size_t>(pfad.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

bool schreibe(const QString& pfad, const QByteArray& text, QFile::Permissions rechte = {})
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
    f.close();
    return rechte ? f.setPermissions(rechte) : true;
}

// The device keeps the document once per copy, written under a temporary name and then renamed.
const char* kGeraet = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct pelkprobe "Unknown" "Pelkora test device"'; exit 0; fi
dir="${DEVICE_URI#pelkprobe:}"
n=1
while [ "$n" -le "$4" ]; do
  if [ -n "$6" ]; then cat "$6"; else cat; fi > "$dir/.job-$1-$n" && mv "$dir/.job-$1-$n" "$dir/job-$1-$n.pdf"
  [ -n "$6" ] || break
  n=$((n+1))
done
exit 0
)";
}

PrivaterCupsd::PrivaterCupsd()
{
    m_hatteServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_alterServer = qgetenv("CUPS_SERVER");
    if (!m_dir.isValid()) {
        m_fehler = "no temporary folder";
        return;
    }
    QFile(m_dir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir d(m_dir.path());
    for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log", "ablage", "bin/backend"}) d.mkpath(sub);
    const QString sock = pfad("cups.sock");
    const QByteArray conf = "Listen " + sock.toUtf8() +
                            "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                            "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                            "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    QByteArray files = "User lp\nGroup lp\nSystemGroup root\n";
    for (auto [key, sub] : {std::pair{"ServerRoot", "conf"}, {"RequestRoot", "spool"}, {"TempDir", "spool/tmp"},
                            {"CacheDir", "cache"}, {"StateDir", "state"}, {"ServerBin", "bin"},
                            {"ErrorLog", "log/error_log"}, {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"}})
        files += QByteArray(key) + " " + pfad(sub).toUtf8() + "\n";
    // The scheduler runs its backends through the system's helper; the test device is ours.
    const bool ok = schreibe(pfad("conf/cupsd.conf"), conf) && schreibe(pfad("conf/cups-files.conf"), files) &&
                    QFile::link("/usr/lib/cups/daemon", pfad("bin/daemon")) &&
                    schreibe(pfad("bin/backend/pelkprobe"), kGeraet, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!ok) {
        m_fehler = "could not write the scheduler's files in " + m_dir.path();
        return;
    }
    qputenv("CUPS_SERVER", sock.toUtf8());
    cupsSetServer(sock.toUtf8().constData());
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start("cupsd", {"-f", "-c", pfad("conf/cupsd.conf"), "-s", pfad("conf/cups-files.conf")});
    if (!m_cupsd.waitForStarted(30000)) {
        m_fehler = "cupsd did not start: " + m_cupsd.errorString();
        return;
    }
    QElapsedTimer t;
    t.start();
    while (!nimmtVerbindungAn(sock)) {
        if (m_cupsd.state() != QProcess::Running || t.elapsed() > 60000) {
            m_fehler = "cupsd is not answering: " + QString::fromUtf8(m_cupsd.readAll());
            return;
        }
        QThread::msleep(50);
    }
}

PrivaterCupsd::~PrivaterCupsd()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(30000)) m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
    }
    if (m_hatteServer) qputenv("CUPS_SERVER", m_alterServer);
    else qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

bool PrivaterCupsd::lauf(const QString& programm, const QStringList& args, QString* ausgabe) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, args);  // CUPS_SERVER is in this process's environment
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ausgabe) *ausgabe = QString::fromUtf8(p.readAll());
    return ok;
}

bool PrivaterCupsd::DruckerAnlegen(const QString& name)
{
    if (!Laeuft()) return false;
    // A scheduler that has just started may still refuse the queue for a moment.
    QElapsedTimer t;
    t.start();
    while (!lauf("lpadmin", {"-p", name, "-E", "-v", "pelkprobe:" + pfad("ablage"), "-m", "raw"})) {
        if (m_cupsd.state() != QProcess::Running || t.elapsed() > 60000) return false;
        QThread::msleep(100);
    }
    return true;
}

QStringList PrivaterCupsd::WarteAufDokumente(int anzahl, int msFrist) const
{
    QElapsedTimer t;
    t.start();
    QStringList r;
    for (;;) {
        r.clear();
        for (const QString& f : QDir(pfad("ablage")).entryList({"job-*.pdf"}, QDir::Files, QDir::Name)) r << pfad("ablage/" + f);
        if (r.size() >= anzahl || t.elapsed() > msFrist) return r;
        QThread::msleep(50);
    }
}
