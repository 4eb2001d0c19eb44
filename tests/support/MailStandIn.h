#pragma once
// Stand-ins for the mail program: a recording script in the test's folder, used either in place
// of xdg-email / xdg-open or registered as the desktop's mail program in a private XDG set-up.
#include "platform/MailHandoff.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class MailStandIn {
public:
    // A script in `ordner` that records its arguments and ends with `exitCode`; with bleibtOffen
    // it writes its process id to `ordner`/pid and keeps running, as a send window left open.
    explicit MailStandIn(const std::string& ordner, int exitCode = 0, bool bleibtOffen = false);
    ~MailStandIn();  // restores the programs of the hand-off

    const std::string& Programm() const { return m_programm; }
    // Points the hand-off's programs at the stand-in (both routes).
    void AnstelleDerProgramme();
    // Registers the stand-in as the desktop's handler of mailto: and message/rfc822 in a private
    // XDG configuration, for the real xdg-email and xdg-open (DISPLAY set, no server needed).
    void AlsMailprogrammRegistrieren();

    // Sets how long the hand-off waits for the mail program.
    static void Wartezeit(int ms);
    // The process id of a stand-in that stays open, once it runs (the event loop runs meanwhile);
    // -1 when it did not start within a minute. Read once per start.
    pid_t WartenBisOffen() const;

    bool Aufgerufen() const;
    // The arguments of the one call (without the program name); empty when never called.
    std::vector<std::string> Argumente() const;

private:
    std::string m_ordner, m_programm, m_protokoll;
    MailProgramme m_vorher;
    std::map<std::string, std::optional<QByteArray>> m_env;
    void setEnv(const char* name, const std::optional<std::string>& wert);
};

// The fields of a mailto: URI, percent-decoded ("to" is the part before '?').
std::map<std::string, std::string> MailtoFelder(const std::string& uri);
// The fields of a "-compose" argument as a mail program of the Thunderbird family reads them:
// name=value pairs split at commas; a value opened by a quote right after '=' runs to the same
// quote followed by a comma or by the end, and is taken without its quotes. A repeated name
// keeps its first value.
std::map<std::string, std::string> ComposeFelder(const std::string& argument);
// The parts of a draft message: headers of the top, text part (decoded) and attachment (decoded).
struct EntwurfTeile {
    std::map<std::string, std::string> kopf;
    std::string textTyp, text;
    std::string anhangName;
    bool mitAnhang = false;
    std::string anhang;
};
EntwurfTeile LeseEntwurf(const std::string& nachricht);
