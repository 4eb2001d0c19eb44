/*
 * Starts a private CUPS scheduler in a temporary folder and drives it with its command-line tools.
 * The constructor writes both configuration files, links the system's helper programs, installs
 * the test backend, points CUPS_SERVER and libcups at the socket, starts cupsd and waits until the
 * socket takes a connection; only then does Laeuft turn true. Each failing step leaves its reason
 * in m_fehler through scheitert. The destructor stops the scheduler and restores the former server
 * setting.
 */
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
    // The path must fit sun_path with room for its terminating 0, which the zeroed address
    // supplies; a longer path counts as not ready rather than being cut.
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

// Fails on a short write as well as on a failed open; empty permission flags leave the file as
// created.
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
    // Group and others may read and traverse the folder, since cups-files.conf below names User lp
    // for the scheduler's processes.
    QFile(m_dir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir d(m_dir.path());
    // mkpath creates parents too, so spool and bin exist before their subfolders; ablage receives
    // the documents.
    for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log", "ablage", "bin/backend"}) d.mkpath(sub);
    const QString sock = pfad("cups.sock");
    const QByteArray conf = "Listen " + sock.toUtf8() +
                            "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                            "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                            "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    QByteArray files = "User lp\nGroup lp\nSystemGroup root\n";
    for (auto [key, sub] : {std::pair{"ServerRoot", "conf"}, {"RequestRoot", "spool"}, {"TempDir", "spool/tmp"},
                            {"CacheDir", "cache"}, {"StateDir", "state"}, {"ServerBin", "bin"},
                            {"ErrorLog", "log/error_log"}, {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"},
                            {"Printcap", "state/printcap"}})
        files += QByteArray(key) + " " + pfad(sub).toUtf8() + "\n";
    // The scheduler runs its backends through the system's helper; the test device is ours.
    const bool ok = schreibe(pfad("conf/cupsd.conf"), conf) && schreibe(pfad("conf/cups-files.conf"), files) &&
                    QFile::link("/usr/lib/cups/daemon", pfad("bin/daemon")) &&
                    schreibe(pfad("bin/backend/pelkprobe"), kGeraet, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!ok) {
        m_fehler = "could not write the scheduler's files in " + m_dir.path();
        return;
    }
    // Both are needed: the environment reaches child programs such as lpadmin, and cupsSetServer
    // redirects libcups already loaded in this process.
    qputenv("CUPS_SERVER", sock.toUtf8());
    cupsSetServer(sock.toUtf8().constData());
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so the QProcess tracks the scheduler itself and the
    // destructor can stop it.
    m_cupsd.start("cupsd", {"-f", "-c", pfad("conf/cupsd.conf"), "-s", pfad("conf/cups-files.conf")});
    if (!m_cupsd.waitForStarted(60000)) {
        scheitert("cupsd did not start: " + m_cupsd.errorString(), {});
        return;
    }
    // Ready once its socket accepts a connection: lpstat -r exits 0 also when no scheduler answers.
    QElapsedTimer t;
    t.start();
    // Each round waits up to 50 ms; a scheduler that needs 2 s takes about 40 rounds, bounded by
    // the 60 s check.
    while (!nimmtVerbindungAn(sock)) {
        // Waiting on the process (not sleeping) notices at once when it ends.
        if (m_cupsd.waitForFinished(50)) {
            scheitert(QString("cupsd ended before it listened (exit code %1)").arg(m_cupsd.exitCode()),
                      QString::fromLocal8Bit(m_cupsd.readAll()));
            return;
        }
        if (t.elapsed() > 60000) {
            scheitert("cupsd did not accept a connection on " + sock + " within 60 s",
                      QString::fromLocal8Bit(m_cupsd.readAll()));
            return;
        }
    }
    m_laeuft = true;
}

PrivaterCupsd::~PrivaterCupsd()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(30000)) m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
    }
    // The former value was read before any early return, so it is restored even when the
    // constructor failed.
    if (m_hatteServer) qputenv("CUPS_SERVER", m_alterServer);
    else qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

// Returns false so callers can end with return scheitert(...).
bool PrivaterCupsd::scheitert(const QString& was, const QString& ausgabe)
{
    QFile log(pfad("log/error_log"));
    QString text = was;
    if (!ausgabe.trimmed().isEmpty()) text += "\n--- output ---\n" + ausgabe.trimmed();
    text += "\n--- " + log.fileName() + " ---\n";
    if (log.open(QIODevice::ReadOnly)) {
        if (log.size() > 16384) log.seek(log.size() - 16384);  // the end tells what just happened
        text += QString::fromLocal8Bit(log.readAll()).trimmed();
    } else {
        text += "(none: " + log.errorString() + ")";
    }
    m_fehler = text;
    return false;
}

bool PrivaterCupsd::lauf(const QString& programm, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, args);  // CUPS_SERVER is in this process's environment
    const QString befehl = programm + " " + args.join(' ');
    // Each stage has its own 60 s bound; a hanging program is killed and its output so far goes
    // into the message.
    if (!p.waitForStarted(60000)) return scheitert(befehl + " did not start: " + p.errorString(), {});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(10000);
        return scheitert(befehl + " did not end within 60 s", QString::fromLocal8Bit(p.readAll()));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return scheitert(QString("%1 failed (exit code %2)").arg(befehl).arg(p.exitCode()), QString::fromLocal8Bit(p.readAll()));
    return true;
}

bool PrivaterCupsd::DruckerAnlegen(const QString& name)
{
    // -E enables the queue and lets it accept jobs; the device URI carries the ablage path, which
    // the backend script gets by stripping the pelkprobe: prefix.
    return Laeuft() && lauf("lpadmin", {"-p", name, "-E", "-v", "pelkprobe:" + pfad("ablage"), "-m", "raw"});
}

QStringList PrivaterCupsd::WarteAufDokumente(int anzahl, int msFrist) const
{
    QElapsedTimer t;
    t.start();
    QStringList r;
    for (;;) {
        r.clear();
        // Only finished files match job-*.pdf, because the backend writes under .job-... and then
        // renames. Names sort as text, so job-10-1.pdf comes before job-2-1.pdf.
        for (const QString& f : QDir(pfad("ablage")).entryList({"job-*.pdf"}, QDir::Files, QDir::Name)) r << pfad("ablage/" + f);
        // After the deadline it returns what is there, so the caller checks the count: waiting for
        // 2 when one file came yields a list of one.
        if (r.size() >= anzahl || t.elapsed() > msFrist) return r;
        QThread::msleep(50);
    }
}
