/*
 * Builds the match report e-mail and hands it to the mail program. LoadMailEinstellung picks the
 * recipient and the format for each discipline. GetMailText renders the match sheet either as
 * plain text with CR LF line ends (kopfZeilen, then plainBlock for each team) or as an HTML table
 * with both teams side by side (kopfZeilen with htmlEscape, then htmlZeilen). SendeMeldungAlsMail
 * joins these: it sets Htmlflag from the settings before the body is built, may attach the freshly
 * written report file, warns when a plain-text hand-off cannot carry the recipient or the file,
 * and sends in the background before calling fertig.
 */
#include "MailMeldung.h"

#include "AusgabeMatch.h"
#include "RmeDatei.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "platform/MailHandoff.h"
#include "platform/MessageBox.h"


// The recipient LoadMailEinstellung returns when the discipline has no Mailversand row.
AnsiString MailEmpfaengerVorgabe;

namespace {
using S = MatchSheet;

// Replaces the five characters that are special in HTML byte by byte; every other byte, non-ASCII
// ones included, is copied unchanged.
AnsiString htmlEscape(const AnsiString& s)
{
    std::string out;
    for (char c : s.str()) switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    return out;
}

// Identity transform, so kopfZeilen serves plain text and HTML alike, with the escaping passed in
// as a function pointer.
AnsiString plain(const AnsiString& s) { return s; }

// The five lines above the teams, each ended by `ende`.
AnsiString kopfZeilen(const _druck_daten& d, const char* ende, AnsiString (*wert)(const AnsiString&))
{
    // Every configured and print-data value goes through `wert`; the number Dgnr needs no
    // escaping. The last line puts a blank before `ende`, unlike the other four.
    const AnsiString gau = wert(Konfigdaten.Gauname), saison = wert(Konfigdaten.Saisonname);
    return AnsiString::Format("Rundenwettkampf %s, Saison %s%s", gau.c_str(), saison.c_str(), ende) +
           AnsiString::Format("Ergebnismeldung %s%s", wert(Konfigdaten.Vereinsname).c_str(), ende) +
           AnsiString::Format("Disziplin %s%s", wert(d.Bezeichnung).c_str(), ende) +
           AnsiString::Format("Klasse: %s%s", wert(d.Mklname).c_str(), ende) +
           AnsiString::Format("Durchgang Nr. %d am %s %s", d.Dgnr, wert(d.Dgtermin).c_str(), ende);
}

// A row is empty only when every one of the S::Spalten cells on that side is empty.
bool zeileLeer(const MatchSheet& sheet, S::Side side, int r)
{
    for (int c = 0; c < S::Spalten; ++c)
        if (!sheet.Text(side, S::Column(c), r).IsEmpty()) return false;
    return true;
}

// n is the team's row count: rows 0 to n-1 are printed even when empty, row n becomes the team
// result taken from row n+1's Ergebnis cell, rows n+1 and n+2 are skipped, and later rows only
// when filled. With n = 4, rows 0 to 3 are printed, row 4 reads "Mannschaftsergebnis:" plus row
// 5's result, rows 5 and 6 are dropped, and rows from 7 on appear only if filled.
AnsiString plainBlock(const MatchSheet& sheet, S::Side side, int n)
{
    AnsiString t;
    for (int r = 0; r < S::Zeilen; ++r) {
        if (r == n) t += AnsiString::Format("Mannschaftsergebnis: %s\r\n", sheet.Text(side, S::Ergebnis, n + 1).c_str());
        else if (r == n + 1 || r == n + 2) continue;
        else if (r > n + 2 && zeileLeer(sheet, side, r)) continue;
        else
            t += sheet.Text(side, S::Passnr, r) + "  " + sheet.Text(side, S::Name, r) + "  " +
                 sheet.Text(side, S::Ergebnis, r) + "\r\n";
    }
    return t;
}

AnsiString td(const AnsiString& wert, const char* attr = "")
{
    return AnsiString("<td") + attr + ">" + htmlEscape(wert) + "</td>";
}

// Uses the same row scheme as plainBlock with both sides in one seven-cell row; a later row is
// dropped only when both sides are empty. The result row puts the two team results in the third
// and seventh cells.
AnsiString htmlZeilen(const MatchSheet& sheet, int n)
{
    AnsiString t;
    for (int r = 0; r < S::Zeilen; ++r) {
        if (r == n)
            t += "<tr><td></td><td></td>" + td(sheet.Text(S::Heim, S::Ergebnis, n + 1)) +
                 "<td></td><td></td><td></td>" + td(sheet.Text(S::Gast, S::Ergebnis, n + 1)) + "</tr>";
        else if (r == n + 1 || r == n + 2) continue;
        else if (r > n + 2 && zeileLeer(sheet, S::Heim, r) && zeileLeer(sheet, S::Gast, r)) continue;
        else
            t += "<tr>" + td(sheet.Text(S::Heim, S::Passnr, r)) + td(sheet.Text(S::Heim, S::Name, r)) +
                 td(sheet.Text(S::Heim, S::Ergebnis, r), " align=\"right\"") + "<td></td>" +
                 td(sheet.Text(S::Gast, S::Passnr, r)) + td(sheet.Text(S::Gast, S::Name, r)) +
                 td(sheet.Text(S::Gast, S::Ergebnis, r), " align=\"right\"") + "</tr>";
    }
    return t;
}

const char* const kSchluss = "Dieses Mail wurde von Pelkora.exe erstellt,";
const char* const kOhneAnhang = "Die Meldedatei konnte nicht erstellt werden und ist dieser Mail nicht angeh\xe4ngt.";
const char* const kSoftware = "einer Software f\xfcr den Schie\xdfsport von Tarvik";
const char* const kNichtUebergeben = "Die Empf\xe4ngeradresse\n%s\nkann nicht an das Mailprogramm \xfc" "bergeben werden.\n"
                                     "Bitte tragen Sie sie dort von Hand ein.";
const char* const kAnhangNichtUebergeben = "Die Meldedatei\n%s\nkann nicht an das Mailprogramm \xfc" "bergeben werden.\n"
                                           "Bitte h\xe4ngen Sie sie dort von Hand an.";
}

MailEinstellung LoadMailEinstellung(int32_t diszindex)
{
    const SqlTable t = VereinDb.Query("SELECT Mailadrempfaenger, Mailpw FROM Mailversand WHERE Disznr = ?;", {SqlInt(diszindex)});
    if (t.Empty()) return {MailEmpfaengerVorgabe, 0};
    // Only the first row is read; exactly "html" in its second column gives Htmlflag 1, and any
    // other value gives 0.
    return {t.Cell(0, 0), t.Cell(0, 1) == "html" ? 1 : 0};
}

AnsiString MailBetreff(const _druck_daten& d)
{
    return AnsiString("Ergebnismeldung DAZ ") +
           AnsiString::Format("%s, %s, %s %s, Dg.Nr. %d, ", Konfigdaten.Gauname.c_str(), Konfigdaten.Saisonname.c_str(),
                              d.Bezeichnung.c_str(), d.Mklname.c_str(), d.Dgnr) +
           d.Mschnameheim + "-" + d.Mschnamegast;
}

AnsiString GetMailText(const MatchSheet& sheet, const _druck_daten& d)
{
    // n is the row at which the sheet's team-result line is built, for both plainBlock and
    // htmlZeilen.
    const int n = SheetStrength(d.Mschstaerke);
    // Any Htmlflag other than 1 gives plain text.
    if (d.Htmlflag != 1)
        return kopfZeilen(d, "\r\n", plain) + "\r\n" + d.Mschnameheim + "\r\n" + plainBlock(sheet, S::Heim, n) + "\r\n" +
               d.Mschnamegast + "\r\n" + plainBlock(sheet, S::Gast, n) + "\r\n" + kSchluss + "\r\n" + kSoftware + "\r\n";

    // The first table row holds each team name across three cells with a 50-wide spacer cell
    // between them, matching the seven cells of htmlZeilen.
    return AnsiString("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">") + "<html><head>" +
           "<meta content=\"text/html; charset=ISO-8859-1\"" + "http-equiv=\"content-type\">" +
           "<title>Ergebnismeldung Rundenwettkampf</title>" + "</head><body>" + kopfZeilen(d, "<br>", htmlEscape) +
           "<br>" + "<table>" + "<tr>" + td(d.Mschnameheim, " colspan=\"3\"") + "<td width=\"50\"></td>" +
           td(d.Mschnamegast, " colspan=\"3\"") + "</tr>" + htmlZeilen(sheet, n) +
           "<tr><td></td><td></td><td></td><td></td><td></td><td></td><td></td></tr>" + "</table>" + kSchluss + "<br>" +
           kSoftware + "<br>" + "</body></html>";
}

void SendeMeldungAlsMail(const AusgabeMatch& match, QObject* kontext, std::function<void()> fertig)
{
    const int32_t tindex = match.Tindex;
    _druck_daten d = GetDruckDaten(tindex);
    const AnsiString betreff = MailBetreff(d);
    const MailEinstellung e = LoadMailEinstellung(d.Diszindex);
    // The flag must be set before GetMailText runs, because the format of the body depends on it.
    d.Htmlflag = e.Htmlflag;
    // An empty recipient becomes a single blank; the warning below trims it again before it checks
    // and shows it.
    const AnsiString empfaenger = e.empfaenger.IsEmpty() ? AnsiString(" ") : e.empfaenger;
    MailNachricht m{empfaenger.ToQString(), betreff.ToQString(), GetMailText(match.ErgebnisLabels, d).ToQString(),
                    d.Htmlflag == 1, QString()};

    if (match.MeldedateiAnhaengen) {
        _rmefilemachdaten r = GetRmefilemachdaten(tindex);
        // Only the file written just now goes along: after a failed write an older file of the
        // same name may still lie in the folder.
        if (WriteRmeDateiInsArchiv(match, r)) m.anhang = RmePfad(r.Dateiname);
        else {
            // The leader expects the file with this mail: tell him why it is missing.
            const QString hinweis = AnsiString(kOhneAnhang).ToQString();
            // GetMailText's HTML ends in "</body></html>", so the note lands just before the
            // closing body tag.
            if (m.html) m.text.insert(m.text.lastIndexOf("</body>"), "<br>" + hinweis + "<br>");
            else m.text += "\r\n" + hinweis + "\r\n";
        }
    }

    // Left out of a plain-text mail (MailtoUri): the user must know to type it in or attach it.
    if (!m.html && !MailtoCanCarry(m.empfaenger.trimmed()))
        ShowMessageBox(AnsiString::Format(kNichtUebergeben, empfaenger.Trim().c_str()), "Info", MB_OK | MB_ICONINFORMATION);
    // Both warnings concern only plain-text mails; HTML mails are never checked here.
    if (!m.html && !m.anhang.isEmpty() && !MailtoCanCarry(m.anhang))
        ShowMessageBox(AnsiString::Format(kAnhangNichtUebergeben, AnsiString::FromQString(m.anhang).c_str()), "Info",
                       MB_OK | MB_ICONINFORMATION);

    // The mail program may take long to show its send window: the program stays usable meanwhile.
    SendMapiMailImHintergrund(m, kontext, [fertig = std::move(fertig)](const std::optional<QString>& fehler) {
        // The failure message is shown first; fertig then runs whether sending failed or not, and
        // only when it holds a target.
        if (fehler) ShowMessageBox("Senden der Mail fehlgeschlagen.", "FEHLER", MB_OK | MB_ICONERROR);
        if (fertig) fertig();
    });
}
