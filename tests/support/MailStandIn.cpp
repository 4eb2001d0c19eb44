#include "MailStandIn.h"

#include "support/Fixtures.h"

#include <QByteArray>
#include <QUrl>
#include <filesystem>
#include <sys/stat.h>

// m_ordner is made absolute first, because the next two paths are built from it in declaration
// order and are written into the script.
MailStandIn::MailStandIn(const std::string& ordner, int exitCode, bool bleibtOffen)
    : m_ordner(std::filesystem::absolute(ordner).string()), m_programm(m_ordner + "/mailprogramm"),
      m_protokoll(m_ordner + "/aufruf"), m_vorher(CurrentMailProgramme())
{
    std::filesystem::create_directories(m_ordner);
    std::filesystem::remove(m_protokoll);  // a record of an earlier stand-in in the same folder
    // The script writes each argument ended by a NUL to a temporary file and renames it into
    // place, so a reader never sees a half-written record. With bleibtOffen it publishes its pid
    // the same way and replaces itself with a ten-minute sleep, so the exit line is never reached.
    WriteFileBytes(m_programm, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + m_protokoll + ".tmp'\nmv '" + m_protokoll +
                                   ".tmp' '" + m_protokoll + "'\n" +
                                   (bleibtOffen ? "echo $$ > '" + m_ordner + "/pid.tmp'\nmv '" + m_ordner + "/pid.tmp' '" + m_ordner +
                                                      "/pid'\nexec sleep 600\n"
                                                : "") + "exit " +
                                   std::to_string(exitCode) + "\n");
    // 0755 makes the script executable, so it can be started directly.
    chmod(m_programm.c_str(), 0755);
}

MailStandIn::~MailStandIn()
{
    SetMailProgramme(m_vorher);
    // Each changed variable gets back the value it had before its first change, or is unset if it
    // had none.
    for (auto& [name, wert] : m_env) {
        if (wert) qputenv(name.c_str(), *wert);
        else qunsetenv(name.c_str());
    }
}

void MailStandIn::setEnv(const char* name, const std::optional<std::string>& wert)
{
    // Only the first change of a name records the old value, so repeated calls still restore the
    // original.
    if (!m_env.count(name)) m_env[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    if (wert) qputenv(name, QByteArray::fromStdString(*wert));
    else qunsetenv(name);
}

void MailStandIn::AnstelleDerProgramme()
{
    MailProgramme p;
    // Both routes, composing and opening, run the same script.
    p.verfasser = p.oeffner = QString::fromStdString(m_programm);
    p.entwurfOrdner = QString::fromStdString(m_ordner);
    SetMailProgramme(p);
}

void MailStandIn::AlsMailprogrammRegistrieren()
{
    const std::string daten = m_ordner + "/xdg-data", konfig = m_ordner + "/xdg-config";
    std::filesystem::create_directories(daten + "/applications");
    std::filesystem::create_directories(konfig);
    WriteFileBytes(daten + "/applications/standin-mail.desktop",
                   "[Desktop Entry]\nType=Application\nName=Stand-in mail\nExec=" + m_programm +
                       " %u\nMimeType=x-scheme-handler/mailto;message/rfc822;\n");
    WriteFileBytes(konfig + "/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/mailto=standin-mail.desktop\n"
                   "message/rfc822=standin-mail.desktop\n");
    setEnv("XDG_DATA_HOME", daten);
    setEnv("XDG_CONFIG_HOME", konfig);
    setEnv("XDG_DATA_DIRS", daten + ":/usr/share");  // the system's MIME database, where a tool needs it
    setEnv("XDG_CONFIG_DIRS", konfig);
    setEnv("XDG_CURRENT_DESKTOP", "X-Generic");
    setEnv("DISPLAY", ":97");  // xdg-open ignores desktop entries without one; no server is needed
    // These session variables are unset for the test; the destructor restores them.
    for (const char* v : {"WAYLAND_DISPLAY", "MAILER", "BROWSER", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                          "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS"})
        setEnv(v, std::nullopt);
    // A fresh MailProgramme has only the draft folder set, and its other fields keep their default
    // values.
    MailProgramme p;
    p.entwurfOrdner = QString::fromStdString(m_ordner);
    SetMailProgramme(p);
}

void MailStandIn::Wartezeit(int ms)
{
    // Changes only the wait time in the current settings and keeps the programs.
    MailProgramme p = CurrentMailProgramme();
    p.wartezeitMs = ms;
    SetMailProgramme(p);
}

pid_t MailStandIn::WartenBisOffen() const
{
    const std::string datei = m_ordner + "/pid";
    // Waits up to 60000 ms with events running. The script moves the pid file into place only
    // after writing it, so the file is complete once it exists.
    if (!WartenMitEreignissen([&] { return std::filesystem::exists(datei); }, 60000)) return -1;
    const pid_t pid = std::stoi(ReadFileBytes(datei));
    // Removing the file lets a later start be waited for anew.
    std::filesystem::remove(datei);
    return pid;
}

bool MailStandIn::Aufgerufen() const { return std::filesystem::exists(m_protokoll); }

std::vector<std::string> MailStandIn::Argumente() const
{
    std::vector<std::string> args;
    // Without a record file, the list is empty.
    if (!Aufgerufen()) return args;
    const std::string roh = ReadFileBytes(m_protokoll);
    std::size_t start = 0;
    // Each NUL ends one argument, so "a\0b c\0\0" gives "a", "b c" and an empty third argument.
    for (std::size_t i = 0; i < roh.size(); ++i)
        if (roh[i] == '\0') {
            args.push_back(roh.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

std::map<std::string, std::string> MailtoFelder(const std::string& uri)
{
    std::map<std::string, std::string> f;
    // rfind at position 0 tests for the prefix; any other text gives an empty map.
    if (uri.rfind("mailto:", 0) != 0) return f;
    const std::string rest = uri.substr(7);
    const std::size_t q = rest.find('?');
    auto dekodiert = [](const std::string& s) { return QByteArray::fromPercentEncoding(QByteArray::fromStdString(s)).toStdString(); };
    // Without a '?', substr up to npos takes the whole rest as the recipient.
    f["to"] = dekodiert(rest.substr(0, q));
    if (q == std::string::npos) return f;
    std::size_t pos = q + 1;
    // With <=, a trailing '?' or '&' still yields a field with an empty name. E.g.
    // "subject=Hi%20there&body=x" gives subject "Hi there" and body "x".
    while (pos <= rest.size()) {
        const std::size_t amp = std::min(rest.find('&', pos), rest.size());
        const std::string feld = rest.substr(pos, amp - pos);
        const std::size_t eq = feld.find('=');
        // A piece without '=' gets an empty value; a repeated name keeps its last value.
        f[feld.substr(0, eq)] = eq == std::string::npos ? "" : dekodiert(feld.substr(eq + 1));
        pos = amp + 1;
    }
    return f;
}

std::map<std::string, std::string> ComposeFelder(const std::string& a)
{
    std::map<std::string, std::string> f;
    std::size_t pos = 0;
    while (pos < a.size()) {
        const std::size_t eq = a.find('=', pos);
        const std::size_t komma = a.find(',', pos);
        // A piece with no '=' before the next comma is skipped; with no '=' left anywhere, the
        // scan ends.
        if (eq == std::string::npos || (komma != std::string::npos && komma < eq)) {  // a piece without a name
            if (komma == std::string::npos) break;
            pos = komma + 1;
            continue;
        }
        const std::string name = a.substr(pos, eq - pos);
        std::size_t ende = eq + 1;
        std::string wert;
        if (ende < a.size() && (a[ende] == '\'' || a[ende] == '"')) {
            const char q = a[ende];
            // The closing quote must be followed by a comma or the end, so quoted commas stay in
            // the value: for to='a,b',subject=x, "to" is a,b. A quote that never closes runs to
            // the end.
            std::size_t zu = ende + 1;
            while (zu < a.size() && !(a[zu] == q && (zu + 1 == a.size() || a[zu + 1] == ','))) ++zu;
            wert = a.substr(ende + 1, zu - ende - 1);
            ende = std::min(zu + 1, a.size());
        } else {
            ende = std::min(a.find(',', ende), a.size());
            wert = a.substr(eq + 1, ende - eq - 1);
        }
        // emplace does nothing when the name is already there, so the first value stays.
        f.emplace(name, wert);
        // ende points at the comma after the value (or at the end), so the scan resumes just past
        // it.
        pos = ende + 1;
    }
    return f;
}

namespace {
// Headers (folded lines joined) and the body after the first empty line.
std::map<std::string, std::string> kopfUndRumpf(const std::string& teil, std::string& rumpf)
{
    std::map<std::string, std::string> kopf;
    // Headers end at the first empty line (CRLF CRLF); without one, the whole text counts as
    // headers and the body is empty.
    const std::size_t ende = teil.find("\r\n\r\n");
    const std::string k = teil.substr(0, ende);
    rumpf = ende == std::string::npos ? "" : teil.substr(ende + 4);
    std::string letzter;
    std::size_t pos = 0;
    while (pos < k.size()) {
        std::size_t nl = k.find("\r\n", pos);
        if (nl == std::string::npos) nl = k.size();
        const std::string zeile = k.substr(pos, nl - pos);
        // A line starting with a space or tab continues the previous header and is appended as it
        // is, leading whitespace included.
        if (!zeile.empty() && (zeile[0] == ' ' || zeile[0] == '\t')) kopf[letzter] += zeile;
        else {
            const std::size_t c = zeile.find(':');
            letzter = zeile.substr(0, c);
            // The value starts two characters after the colon, skipping ": ", so "Subject: Hi"
            // gives "Hi".
            kopf[letzter] = c + 2 <= zeile.size() ? zeile.substr(c + 2) : "";
        }
        pos = nl + 2;
    }
    return kopf;
}
// Turns base64 text into raw bytes.
std::string base64(const std::string& s) { return QByteArray::fromBase64(QByteArray::fromStdString(s)).toStdString(); }
}

EntwurfTeile LeseEntwurf(const std::string& nachricht)
{
    EntwurfTeile t;
    std::string rumpf;
    t.kopf = kopfUndRumpf(nachricht, rumpf);
    const std::string typ = t.kopf["Content-Type"];
    // Only a quoted boundary parameter marks a multipart message; otherwise the whole body is
    // decoded as one text part.
    const std::size_t b = typ.find("boundary=\"");
    if (b == std::string::npos) {
        t.textTyp = typ;
        t.text = base64(rumpf);
        return t;
    }
    // Delimiter lines are "--" plus the boundary, so boundary="x1" gives "--x1".
    const std::string grenze = "--" + typ.substr(b + 10, typ.find('"', b + 10) - b - 10);
    std::vector<std::string> teile;
    std::size_t pos = rumpf.find(grenze);
    while (pos != std::string::npos) {
        const std::size_t start = pos + grenze.size();
        // "--" right after a delimiter marks the closing delimiter.
        if (rumpf.compare(start, 2, "--") == 0) break;
        const std::size_t naechste = rumpf.find(grenze, start);
        // A part starts after the CRLF that ends its delimiter line and runs up to the next
        // delimiter, including the CRLF just before it.
        teile.push_back(rumpf.substr(start + 2, naechste == std::string::npos ? std::string::npos : naechste - start - 2));
        pos = naechste;
    }
    for (const std::string& teil : teile) {
        std::string r;
        auto k = kopfUndRumpf(teil, r);
        // A part with Content-Disposition is taken as the attachment and any other as the text;
        // when there are several of a kind, the last one wins.
        if (k.count("Content-Disposition")) {
            t.mitAnhang = true;
            t.anhangName = k["Content-Disposition"];
            t.anhang = base64(r);
        } else {
            t.textTyp = k["Content-Type"];
            t.text = base64(r);
        }
    }
    return t;
}
