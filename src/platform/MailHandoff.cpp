/*
 * Passes one mail to an outside program and reports an error text, or nothing when the mail was
 * handed over. For a plain-text mail, handOff runs the composer program with one mailto: URI that
 * MailtoUri builds. For an HTML mail, it writes a draft file built by EntwurfNachricht into the
 * draft folder and runs the opener program on that file. runHandoff starts either program with
 * posix_spawnp, and waitFor waits at most wartezeitMs for it. Every call reads the settings in
 * g_programme; the background variant copies them before its thread starts.
 */
#include "MailHandoff.h"

#include "AnsiString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// Passed to posix_spawnp so that the started program gets this process's environment.
extern char** environ;

namespace {
// SetMailProgramme replaces this, and SendMapiMail reads it on each call.
MailProgramme g_programme;

// Encodes the text as UTF-8 and percent-encodes each byte except the unreserved characters and
// those in keep. For example, "x@y" with keep "@" stays "x@y"; without keep it becomes "x%40y".
QByteArray percent(const QString& s, const QByteArray& keep = {}) { return s.toUtf8().toPercentEncoding(keep); }

// Header values never carry a line break or other control character into the message.
QByteArray headerText(const QString& s)
{
    QByteArray out = s.toUtf8();
    // Each byte is compared as unsigned. As a signed char, every UTF-8 byte of 0x80 or above would
    // be negative, fall below 0x20 and be replaced.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// RFC 2047 encoded words of at most 45 bytes each, never splitting a character.
QByteArray encodedWords(const QString& s)
{
    // 45 bytes give 60 base64 characters. With "=?UTF-8?B?" (10) and "?=" (2) each word is 72
    // characters long. Further words start on a folded line (CR LF and a space). An empty subject
    // gives an empty result.
    QByteArray out, chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < s.size(); ++i) {
        // A high surrogate and the next unit form one character. For example, an emoji is taken as
        // two QChars and gives 4 UTF-8 bytes, so its bytes never split across two words.
        QString ch = s.mid(i, s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1);
        i += ch.size() - 1;
        const QByteArray b = headerText(ch);
        // With 44 bytes in the chunk and a 2-byte "Ü" next, 46 > 45, so the chunk is written first
        // and "Ü" starts the next word.
        if (chunk.size() + b.size() > 45) flush();
        chunk += b;
    }
    flush();
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Lines of 76 base64 characters, each ended by CR LF; the last may be shorter. Empty data
    // gives no line.
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray dispositionName(const QString& name)
{
    // Printable ASCII without quote or backslash is quoted as it stands: "Liga.pdf" gives
    // filename="Liga.pdf". Other names use the RFC 2231 form: "Ü.pdf" gives
    // filename*=UTF-8''%C3%9C.pdf.
    bool plain = true;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == '"' || c == '\\') plain = false;
    if (plain) return "filename=\"" + name.toLatin1() + "\"";
    return "filename*=UTF-8''" + percent(name);
}

// Waits for a started program, at most timeoutMs; nullopt while it still runs. A program left
// running is reaped by a thread of its own, so it is neither killed nor left a zombie.
std::optional<int> waitFor(pid_t pid, int timeoutMs)
{
    struct Ende {
        std::mutex m;
        std::condition_variable cv;
        std::optional<int> status;
    };
    // Shared by the caller and the reaping thread, so it lives until the later of the two lets go.
    auto ende = std::make_shared<Ende>();
    std::thread([pid, ende] {
        int st = 0;
        // Retried when a signal interrupts the wait.
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        const std::lock_guard lock(ende->m);
        ende->status = st;
        ende->cv.notify_all();
    }).detach();
    std::unique_lock lock(ende->m);
    // The predicate also covers a status set before the wait begins, and spurious wakeups.
    ende->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ende->status.has_value(); });
    return ende->status;
}

std::optional<QString> runHandoff(const QString& programm, const QStringList& args, int timeoutMs)
{
    // texte owns the encoded bytes that argv points into, so it must stay alive until posix_spawnp
    // has returned. posix_spawnp looks argv[0] up in PATH.
    std::vector<QByteArray> texte{QFile::encodeName(programm)};
    for (const QString& a : args) texte.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& t : texte) argv.push_back(t.data());
    argv.push_back(nullptr);

    // The mail program gets no stdin and none of our files (a serial port it held open would stay
    // locked while it runs); signals as a freshly started program has them.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // Closes every descriptor from 3 upward in the child; standard output and error stay.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t leer, alle;
    sigemptyset(&leer);
    sigfillset(&alle);
    posix_spawnattr_setsigmask(&attr, &leer);
    posix_spawnattr_setsigdefault(&attr, &alle);
    // An empty signal mask and the default action for every signal, so a signal this process
    // blocks or ignores is not passed on.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // err is the spawn's error number, for example ENOENT for a program that is not found.
    if (err != 0)
        return QString("ERROR: Unable to start %1: %2\n").arg(programm, QString::fromLocal8Bit(std::strerror(err)));

    const std::optional<int> st = waitFor(pid, timeoutMs);
    if (!st) return std::nullopt;  // still running: the mail program holds its send window open
    // Exit code 0 counts as handed over.
    if (WIFEXITED(*st) && WEXITSTATUS(*st) == 0) return std::nullopt;
    if (WIFEXITED(*st)) return QString("ERROR: %1 ended with exit code %2\n").arg(programm).arg(WEXITSTATUS(*st));
    return QString("ERROR: %1 ended by signal %2\n").arg(programm).arg(WTERMSIG(*st));
}

// The draft file name: '*' becomes XXXXXX for QTemporaryFile, and the cleanup uses the pattern as
// its filter.
const char* const kEntwurfMuster = "Ergebnismeldung-*.eml";

QString entwurfOrdner(const MailProgramme& p) { return p.entwurfOrdner.isEmpty() ? MailEntwurfOrdner() : p.entwurfOrdner; }
}

QString MailEntwurfOrdner()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Pelkora-Ligaprogramm/Mailentwuerfe";
}

void AlteMailEntwuerfeEntfernen()
{
    const QDir ordner(entwurfOrdner(g_programme));
    // Files last modified more than a day before now are removed; hidden and system files are
    // matched too.
    const QDateTime grenze = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& f : ordner.entryInfoList({kEntwurfMuster}, QDir::Files | QDir::Hidden | QDir::System))
        if (f.lastModified() < grenze) QFile::remove(f.filePath());
}

const MailProgramme& CurrentMailProgramme() { return g_programme; }

MailProgramme SetMailProgramme(const MailProgramme& p)
{
    // The old setting is returned by value so that the caller can restore it.
    MailProgramme alt = g_programme;
    g_programme = p;
    return alt;
}

bool MailtoCanCarry(const QString& text)
{
    for (QChar c : text)
        if (c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return !(text + ',').contains(QLatin1String("',"));
}

QByteArray MailtoUri(const MailNachricht& m)
{
    QString an = m.empfaenger.trimmed();
    // A refused recipient is cleared; the URI then reads "mailto:?subject=…".
    if (!MailtoCanCarry(an)) an.clear();
    // Only '@' stays literal in the recipient. ',', '?' and '&' are encoded, so a value cannot add
    // a recipient or a field.
    QByteArray uri = "mailto:" + percent(an, "@");
    uri += "?subject=" + percent(m.betreff) + "&body=" + percent(m.text);
    if (!m.anhang.isEmpty() && MailtoCanCarry(m.anhang)) uri += "&attach=" + percent(m.anhang, "/");
    return uri;
}

QByteArray EntwurfNachricht(const MailNachricht& m, const std::optional<QByteArray>& attachmentBytes,
                            const QDateTime& jetzt)
{
    // The texts of this program are code page 1252; the HTML head names a Latin-1 charset too.
    const QByteArray textTyp = QByteArray(m.html ? "text/html" : "text/plain") + "; charset=windows-1252";
    // The body goes out in code page 1252, matching the charset named in textTyp.
    const std::string text = cp1252::fromQString(m.text);

    QByteArray out = "Date: " + jetzt.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "X-Unsent: 1\r\n";  // opened as a message still to be sent
    if (!m.empfaenger.trimmed().isEmpty()) out += "To: " + headerText(m.empfaenger.trimmed()) + "\r\n";
    out += "Subject: " + encodedWords(m.betreff) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    const QByteArray textTeil = "Content-Type: " + textTyp + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(QByteArray::fromStdString(text));
    // Without an attachment, the message is a single part: the text part's own headers follow the
    // message headers.
    if (!attachmentBytes) return out + textTeil;

    const QByteArray grenze = "=_Pelkora_Teil";  // "=_" never occurs in base64 lines
    out += "Content-Type: multipart/mixed; boundary=\"" + grenze + "\"\r\n\r\n";
    out += "--" + grenze + "\r\n" + textTeil;
    out += "--" + grenze + "\r\n";
    out += "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n";
    // Only the last component of the path goes into the message.
    out += "Content-Disposition: attachment; " + dispositionName(QFileInfo(m.anhang).fileName()) + "\r\n\r\n";
    out += base64Lines(*attachmentBytes);
    out += "--" + grenze + "--\r\n";
    return out;
}

namespace {
std::optional<QString> handOff(const MailNachricht& m, const MailProgramme& p)
{
    MailNachricht n = m;
    const QFileInfo anhang(m.anhang);
    // The path is made absolute when it names an existing file; otherwise the mail goes without an
    // attachment.
    n.anhang = (!m.anhang.isEmpty() && anhang.isFile()) ? anhang.absoluteFilePath() : QString();

    if (!n.html) return runHandoff(p.verfasser, {QString::fromLatin1(MailtoUri(n))}, p.wartezeitMs);

    std::optional<QByteArray> bytes;
    if (!n.anhang.isEmpty()) {
        QFile f(n.anhang);
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        // Any read error drops the attachment, and the draft is written without it.
        if (f.error() != QFileDevice::NoError) bytes.reset();
    }
    const QString ordner = entwurfOrdner(p);
    // xdg-open would open another file, or none.
    if (!MailtoCanCarry(QDir(ordner).absolutePath()))
        return QString("ERROR: %1 cannot take a file in %2\n").arg(p.oeffner, ordner);
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
    if (!QDir().mkpath(ordner)) return QString("ERROR: Unable to create the folder %1\n").arg(ordner);
    QTemporaryFile entwurf(QDir(ordner).filePath(kEntwurfMuster).replace('*', "XXXXXX"));
    entwurf.setAutoRemove(false);  // the mail program reads it after we return
    const QByteArray inhalt = EntwurfNachricht(n, bytes, QDateTime::currentDateTime());
    // On failure, auto-removal is switched back on so that the destructor deletes the partial
    // file.
    if (!entwurf.open() || entwurf.write(inhalt) != inhalt.size() || !entwurf.flush()) {
        entwurf.setAutoRemove(true);
        return QString("ERROR: Unable to write the message file %1\n").arg(entwurf.fileName());
    }
    // Closed before the opener runs, so that the whole content is on disk.
    entwurf.close();
    const std::optional<QString> fehler = runHandoff(p.oeffner, {entwurf.fileName()}, p.wartezeitMs);
    // Nobody took the draft: it holds the match and the recipient, so it goes.
    if (fehler) QFile::remove(entwurf.fileName());
    return fehler;
}
}

// Blocks for up to wartezeitMs.
std::optional<QString> SendMapiMail(const MailNachricht& m) { return handOff(m, g_programme); }

void SendMapiMailImHintergrund(const MailNachricht& m, QObject* kontext,
                               std::function<void(const std::optional<QString>&)> fertig)
{
    using Ergebnis = std::optional<QString>;
    // The watcher delivers on kontext's thread and goes with kontext.
    auto* beobachter = new QFutureWatcher<Ergebnis>(kontext);
    // Connected with kontext as the context, so the lambda runs on kontext's thread and is dropped
    // together with kontext.
    QObject::connect(beobachter, &QFutureWatcherBase::finished, kontext, [beobachter, fertig = std::move(fertig)] {
        const QFuture<Ergebnis> f = beobachter->future();
        beobachter->deleteLater();
        // No result means the promise was finished without adding one.
        fertig(f.resultCount() > 0 ? f.result() : Ergebnis(QString("ERROR: the hand-off ended without a result\n")));
    });
    QPromise<Ergebnis> versprechen;
    beobachter->setFuture(versprechen.future());
    MailProgramme p = g_programme;
    // The draft folder is fixed here, so a later SetMailProgramme does not change this hand-off.
    p.entwurfOrdner = entwurfOrdner(p);
    // The moved-in promise belongs to the detached thread. The lambda is mutable because start,
    // addResult and finish are non-const.
    std::thread([versprechen = std::move(versprechen), m, p]() mutable {
        versprechen.start();
        versprechen.addResult(handOff(m, p));
        versprechen.finish();
    }).detach();
}
