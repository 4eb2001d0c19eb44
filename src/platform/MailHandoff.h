#pragma once
// Hands one e-mail to the desktop's mail program, which shows its own send window; the user sends
// it from there. A plain-text mail goes to xdg-email as one mailto: URI; an HTML mail is written
// as a draft message file (.eml) that xdg-open opens in the mail program, since a mailto: body is
// always plain text. Programs are started with argument lists, never through a shell.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class QObject;

struct MailNachricht {
    QString empfaenger;  // one address; blank means none
    QString betreff;
    QString text;
    bool html = false;
    QString anhang;      // full path of the one attachment, empty for none
};

// The programs that take the mail and how long to wait for them to report back.
struct MailProgramme {
    QString verfasser = "xdg-email";  // plain text: gets one mailto: URI
    QString oeffner = "xdg-open";     // HTML: gets the path of the draft message file
    QString entwurfOrdner;            // where draft files go; empty: MailEntwurfOrdner()
    int wartezeitMs = 10000;
};
// The program's own folder for the draft files of HTML mails, in the user's cache folder.
QString MailEntwurfOrdner();
// Drafts older than a day have long been read by the mail program: they go (called at start).
void AlteMailEntwuerfeEntfernen();

// Replaces the programs (tests use stand-ins); returns the previous setting.
MailProgramme SetMailProgramme(const MailProgramme& p);
const MailProgramme& CurrentMailProgramme();

// No text when the mail was handed over; otherwise an error text. The attachment goes along only
// when it names an existing file. A program still running after the wait holds the send window
// open (some launchers wait for the mail program) and counts as handed over.
std::optional<QString> SendMapiMail(const MailNachricht& m);
// The same without blocking the caller: the mail program is started and waited for in the
// background. `fertig` gets the result on the thread of `kontext` (the main thread) once it is
// known; not at all when kontext is gone by then.
void SendMapiMailImHintergrund(const MailNachricht& m, QObject* kontext,
                               std::function<void(const std::optional<QString>&)> fertig);

// The mailto: URI of a plain-text mail: every field percent-encoded as UTF-8, so that no value can
// add a field of its own or be read as an option. A recipient or attachment path that
// MailtoCanCarry refuses is left out; the user types or attaches it in the send window.
QByteArray MailtoUri(const MailNachricht& m);
// Whether a recipient or a path reaches the mail program unchanged on every way xdg-email takes.
// For a mail program of the Thunderbird family xdg-email decodes both and puts them as
// to='<recipient>,' and attachment='<path>' on the program's command line, after an echo of
// /bin/sh that turns backslash sequences into characters (\c drops the rest) and a sed that drops
// a comma at a line's start. The program ends a quoted value only at a quote followed by a comma or
// by the end: an apostrophe is safe (o'brien@example.org) except there. xdg-open passes a path
// through the same echo. Subject and body stay percent-encoded on that way and always arrive.
bool MailtoCanCarry(const QString& text);
// The draft message of an HTML mail (CR LF lines, texts in code page 1252, attachment in base64).
// attachmentBytes: the attachment's content, or nullopt for none.
QByteArray EntwurfNachricht(const MailNachricht& m, const std::optional<QByteArray>& attachmentBytes,
                            const QDateTime& jetzt);
