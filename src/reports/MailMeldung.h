#pragma once
// The e-mail report of a match: subject, recipient, body (plain text or HTML from the match
// sheet) and the report file as attachment, handed to the mail program.
#include "DruckDaten.h"
#include "MatchSheet.h"
#include "platform/AnsiString.h"

#include <functional>

class QObject;

struct AusgabeMatch;

// Recipient for a discipline without mail settings. It has no built-in value.
extern AnsiString MailEmpfaengerVorgabe;

struct MailEinstellung {
    AnsiString empfaenger;
    int32_t Htmlflag = 0;
};
// The discipline's Mailversand row; without one the default recipient and plain text.
MailEinstellung LoadMailEinstellung(int32_t diszindex);

AnsiString MailBetreff(const _druck_daten& d);
// The body from the sheet: HTML when d.Htmlflag is 1 (every inserted value escaped), else plain
// text with CR LF line ends.
AnsiString GetMailText(const MatchSheet& sheet, const _druck_daten& d);

// "Meldedatei als E-Mail versenden". Returns while the mail program starts; `fertig` runs on
// kontext's thread when the hand-off's result is known and a failure has been told.
void SendeMeldungAlsMail(const AusgabeMatch& match, QObject* kontext, std::function<void()> fertig);
