// The e-mail report: subject, recipient and body type, the two bodies, the report file attached,
// and the command as the user runs it, with a recording stand-in for the mail program.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "platform/Services.h"
#include "reports/DruckDaten.h"
#include "reports/MailMeldung.h"
#include "reports/PelkAusgabeDlg.h"
#include "support/Fixtures.h"
#include "support/MailStandIn.h"
#include "support/ReportsRmeGolden.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
const std::string kDatei = "Heim___S_hne-Gast__II_.rme";

// A league match (class index 12) in "den besten" order, strength 4: a home team of only three,
// a guest team of five whose fifth stands below the total with an empty home half beside it;
// markup characters in every text that goes into the body.
class ReportsMail : public testing::Test {
protected:
    TestDatabases m_db;

    void SetUp() override
    {
        services::setToday([] { return QDate(2026, 12, 14); });
        services::setTimeOfDay([] { return QTime(9, 5, 41); });
        Konfigdaten.Gauname = "Gau & Co";
        Konfigdaten.Saisonname = "2026/2027";
        Konfigdaten.Vereinsname = Ansi("SV \"Tell\" Süd");
        Konfigdaten.TeilerwertungAktiv = 0;
        MailEmpfaengerVorgabe = "vorgabe@example.org";
        VereinDb.Exec("UPDATE Disznamen SET Bezeichnung = 'Luftgewehr <Auflage>', Zehntelflag = 0 WHERE Nr = 0;");
        Spiel(12);
        Intdat.AktMannschaftIndex = 0;
    }
    void TearDown() override
    {
        services::setToday({});
        services::setTimeOfDay({});
        MailEmpfaengerVorgabe = AnsiString();
    }

    static void Spiel(int mklindex)
    {
        InsertTestMannschaft(7, 0, Ansi("Heim & Söhne"), "Gast <II>", 4, 1, mklindex);
        VereinDb.Exec("UPDATE Mannschaft SET Mklname = 'Kreisklasse ''A''', Dgnr = 3, Dgtermin = '14.12.2026';");
        for (const TestShooter& s :
             {TestShooter{1, 101, "Anna & Co", "1", 0, 95}, TestShooter{1, 102, "<b>Bert</b>", "2", 1, 90},
              TestShooter{1, 103, "Carl", "3", 2, 85}, TestShooter{0, 201, "Gabi", "4", 0, 96},
              TestShooter{0, 202, "Hans", "5", 1, 94}, TestShooter{0, 203, "Ida", "6", 2, 92},
              TestShooter{0, 204, "Jan", "7", 3, 91}, TestShooter{0, 205, "Kurt's", "8", 4, 80}})
            InsertTestErgebnis(7, s);
    }
    static void MailEinstellung(const char* empfaenger, const char* typ)
    {
        VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailadrempfaenger, Mailpw) VALUES (0, ?, ?);",
                      {SqlText(empfaenger), SqlText(typ)});
    }
    // Runs the command from the dialog as the user would, with a stand-in for the mail program;
    // vorher(dlg) runs just before. Returns the arguments the mail program was given.
    std::vector<std::string> Versenden(int exitCode = 0, const std::function<void(TPelkAusgabeDlg&)>& vorher = {})
    {
        MailStandIn standIn("standin", exitCode);
        standIn.AnstelleDerProgramme();
        TPelkAusgabeDlg dlg;
        dlg.FormShow();
        if (vorher) vorher(dlg);
        VersendenUndWarten(dlg);
        return standIn.Argumente();
    }
    // The command, until its hand-off has ended (the command is offered again).
    static void VersendenUndWarten(TPelkAusgabeDlg& dlg)
    {
        dlg.alsEMailversenden2->trigger();
        EXPECT_TRUE(WartenMitEreignissen([&] { return dlg.alsEMailversenden2->isEnabled(); }, 60000));
    }
    ScriptedMessageBoxes m_boxes;

    static std::string Archivdatei() { return (fs::current_path() / "Archiv" / kDatei).string(); }

    // The report file the leader's program expects for the fixture match.
    static std::string ErwarteteMeldedatei()
    {
        GoldenRme g;
        g.tag = 14, g.monat = 12, g.jahr = 2026, g.stunde = 9, g.minute = 5;
        g.verein = Ansi("SV \"Tell\" Süd");
        g.saison = "2026/2027";
        g.heimname = Ansi("Heim & Söhne");
        g.gastname = "Gast <II>";
        g.wettkampfcode = "000120000";
        g.staerke = "4", g.disz = "0", g.mkl = "12", g.dg = "0", g.paar = "0", g.heimkennung = "1", g.gastkennung = "1";
        g.heimsumme = "2700", g.gastsumme = "3730";  // a short side still has its total
        g.heim = {{"101", "Anna & Co", "1", "950"}, {"102", "<b>Bert</b>", "2", "900"}, {"103", "Carl", "3", "850"}};
        g.gast = {{"201", "Gabi", "4", "960"}, {"202", "Hans", "5", "940"}, {"203", "Ida", "6", "920"},
                  {"204", "Jan", "7", "910"}, {"205", "Kurt's", "8", "800"}};
        for (auto* e : {&g.heim, &g.gast})
            while (e->size() < 15) e->push_back({"0", "", "", "0", ""});
        return BuildGoldenRme(g);
    }
};

const char* const kPlain =
    "Rundenwettkampf Gau & Co, Saison 2026/2027\r\n"
    "Ergebnismeldung SV \"Tell\" Süd\r\n"
    "Disziplin Luftgewehr <Auflage>\r\n"
    "Klasse: Kreisklasse 'A'\r\n"
    "Durchgang Nr. 3 am 14.12.2026 \r\n"
    "\r\n"
    "Heim & Söhne\r\n"
    "101  Anna & Co    95\r\n"
    "102  <b>Bert</b>    90\r\n"
    "103  Carl    85\r\n"
    "    \r\n"
    "Mannschaftsergebnis:  270\r\n"
    "\r\n"
    "Gast <II>\r\n"
    "201  Gabi    96\r\n"
    "202  Hans    94\r\n"
    "203  Ida    92\r\n"
    "204  Jan    91\r\n"
    "Mannschaftsergebnis:  373\r\n"
    "205  Kurt's    80\r\n"
    "\r\n"
    "Dieses Mail wurde von Pelkora.exe erstellt,\r\n"
    "einer Software für den Schießsport von Tarvik\r\n";

const char* const kHtml =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>"
    "<meta content=\"text/html; charset=ISO-8859-1\"http-equiv=\"content-type\">"
    "<title>Ergebnismeldung Rundenwettkampf</title></head><body>"
    "Rundenwettkampf Gau &amp; Co, Saison 2026/2027<br>"
    "Ergebnismeldung SV &quot;Tell&quot; Süd<br>"
    "Disziplin Luftgewehr &lt;Auflage&gt;<br>"
    "Klasse: Kreisklasse &#39;A&#39;<br>"
    "Durchgang Nr. 3 am 14.12.2026 <br><br>"
    "<table><tr><td colspan=\"3\">Heim &amp; Söhne</td><td width=\"50\"></td><td colspan=\"3\">Gast &lt;II&gt;</td></tr>"
    "<tr><td>101</td><td>Anna &amp; Co</td><td align=\"right\">  95</td><td></td>"
    "<td>201</td><td>Gabi</td><td align=\"right\">  96</td></tr>"
    "<tr><td>102</td><td>&lt;b&gt;Bert&lt;/b&gt;</td><td align=\"right\">  90</td><td></td>"
    "<td>202</td><td>Hans</td><td align=\"right\">  94</td></tr>"
    "<tr><td>103</td><td>Carl</td><td align=\"right\">  85</td><td></td>"
    "<td>203</td><td>Ida</td><td align=\"right\">  92</td></tr>"
    "<tr><td></td><td></td><td align=\"right\"></td><td></td>"
    "<td>204</td><td>Jan</td><td align=\"right\">  91</td></tr>"
    "<tr><td></td><td></td><td> 270</td><td></td><td></td><td></td><td> 373</td></tr>"
    "<tr><td></td><td></td><td align=\"right\"></td><td></td>"
    "<td>205</td><td>Kurt&#39;s</td><td align=\"right\">  80</td></tr>"
    "<tr><td></td><td></td><td></td><td></td><td></td><td></td><td></td></tr></table>"
    "Dieses Mail wurde von Pelkora.exe erstellt,<br>einer Software für den Schießsport von Tarvik<br></body></html>";

const char* const kBetreff =
    "Ergebnismeldung DAZ Gau & Co, 2026/2027, Luftgewehr <Auflage> Kreisklasse 'A', Dg.Nr. 3, Heim & Söhne-Gast <II>";
}

TEST_F(ReportsMail, SubjectAndBothBodiesOfTheFixtureMatch)
{
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    _druck_daten d = GetDruckDaten(dlg.AktTindex());
    EXPECT_EQ(MailBetreff(d).str(), Ansi(kBetreff));
    EXPECT_EQ(GetMailText(dlg.ErgebnisLabels, d).str(), Ansi(kPlain));
    d.Htmlflag = 1;
    EXPECT_EQ(GetMailText(dlg.ErgebnisLabels, d).str(), Ansi(kHtml));
}

struct EinstellungFall {
    const char* name;
    bool zeile;              // the discipline has a Mailversand row
    const char* empfaenger;  // its recipient
    const char* typ;         // its body type
    bool html;               // expected
    const char* an;          // recipient the mail program gets ("" for none)
};
void PrintTo(const EinstellungFall& f, std::ostream* os) { *os << f.name; }


class ReportsMailEinstellung : public ReportsMail, public testing::WithParamInterface<EinstellungFall> {};

// Only "html" exactly gives the HTML body; without a row the default recipient and plain text.
TEST_P(ReportsMailEinstellung, RecipientAndBodyTypeFromTheDisciplinesMailSettings)
{
    const EinstellungFall& f = GetParam();
    if (f.zeile) MailEinstellung(f.empfaenger, f.typ);
    const std::vector<std::string> args = Versenden();

    EXPECT_TRUE(m_boxes.Shown().empty());
    ASSERT_EQ(args.size(), 1u);
    const std::string arg = args[0];
    if (f.html) {
        const EntwurfTeile t = LeseEntwurf(ReadFileBytes(arg));
        EXPECT_EQ(t.textTyp, "text/html; charset=windows-1252");
        EXPECT_EQ(t.text, Ansi(kHtml));
        EXPECT_EQ(t.kopf.count("To") ? t.kopf.at("To") : "", f.an);
    } else {
        const auto felder = MailtoFelder(arg);
        ASSERT_FALSE(felder.empty()) << arg;
        EXPECT_EQ(felder.at("to"), f.an);
        EXPECT_EQ(felder.at("body"), kPlain);  // the composer gets UTF-8
        EXPECT_EQ(felder.at("subject"), kBetreff);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ReportsMailEinstellung,
    testing::Values(EinstellungFall{"Html", true, "leiter@example.org", "html", true, "leiter@example.org"},
                    EinstellungFall{"HtmlInCapitals", true, "leiter@example.org", "HTML", false, "leiter@example.org"},
                    EinstellungFall{"PlainText", true, "leiter@example.org", "stdtxt", false, "leiter@example.org"},
                    EinstellungFall{"NoRowTakesTheDefault", false, "", "", false, "vorgabe@example.org"},
                    EinstellungFall{"EmptyRecipient", true, "", "html", true, ""},
                    EinstellungFall{"ApostropheInTheAddress", true, "o'brien@example.org", "stdtxt", false,
                                    "o'brien@example.org"}),
    [](const auto& fall) { return std::string(fall.param.name); });

// The report file is written into "Archiv" just now and goes along, replacing an older one; a
// recipient beginning with '-' reaches the mail program as the recipient.
TEST_F(ReportsMail, LeagueMatchAttachesTheReportFileWrittenJustNow)
{
    MailEinstellung("-leiter@example.org", "stdtxt");
    fs::create_directories("Archiv");
    WriteFileBytes(Archivdatei(), "OLD");
    const std::vector<std::string> args = Versenden();

    EXPECT_TRUE(m_boxes.Shown().empty());
    ASSERT_EQ(args.size(), 1u);
    const auto felder = MailtoFelder(args[0]);
    EXPECT_EQ(felder.at("to"), "-leiter@example.org");
    EXPECT_EQ(felder.at("attach"), Archivdatei());
    EXPECT_EQ(ReadFileBytes(felder.at("attach")), ErwarteteMeldedatei());
}

// A match set up by hand has no report file: none is written, the mail goes without attachment.
TEST_F(ReportsMail, MatchSetUpByHandGoesWithoutAttachment)
{
    VereinDb.Exec("UPDATE Mannschaft SET Mklindex = -1;");
    const std::vector<std::string> args =
        Versenden(0, [](TPelkAusgabeDlg& dlg) { EXPECT_TRUE(dlg.alsEMailversenden2->isEnabled()); });

    EXPECT_TRUE(m_boxes.Shown().empty());
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(MailtoFelder(args[0]).count("attach"), 0u);
    EXPECT_TRUE(fs::is_empty("Archiv"));
}

// The attachment follows the match the dialog shows, whatever state its menu is in: with no
// match loaded no report file is written and the mail goes without one.
TEST_F(ReportsMail, NoMatchShownGoesWithoutAttachment)
{
    MailStandIn standIn("standin", 0);
    standIn.AnstelleDerProgramme();
    TPelkAusgabeDlg dlg;  // never shown: no match loaded
    VersendenUndWarten(dlg);

    const std::vector<std::string> args = standIn.Argumente();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(MailtoFelder(args[0]).count("attach"), 0u);
    EXPECT_TRUE(fs::is_empty("Archiv"));
}

// After a failed write the older file of the same name must not go out as this match's report;
// the mail says why the file is missing.
TEST_F(ReportsMail, FailedWriteIsReportedAndTheMailGoesWithoutTheOlderFile)
{
    const std::string hinweis = Ansi("Die Meldedatei konnte nicht erstellt werden und ist dieser Mail nicht angehängt.");
    for (const std::string typ : {"stdtxt", "html"}) {
        SCOPED_TRACE(typ);
        VereinDb.Exec("DELETE FROM Mailversand;");
        MailEinstellung("leiter@example.org", typ.c_str());
        m_boxes.Clear();
        std::unique_ptr<OrdinaryUserFiles> user;
        const std::vector<std::string> args = Versenden(0, [&](TPelkAusgabeDlg&) {
            WriteFileBytes(Archivdatei(), "OLD");
            chmod(Archivdatei().c_str(), 0666);
            chmod("Archiv", 0555);
            chmod(".", 0711);
            chmod("standin", 0777);  // the HTML mail's draft goes there
            user = std::make_unique<OrdinaryUserFiles>();
        });
        user.reset();
        chmod("Archiv", 0755);

        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].text.str(), "Fehler beim Erstellen der Datei\n" + Archivdatei());
        EXPECT_EQ(m_boxes.Shown()[0].caption.str(), "Fehler");
        EXPECT_EQ(m_boxes.Shown()[0].icon(), unsigned(MB_ICONERROR));
        ASSERT_EQ(args.size(), 1u);
        if (typ == "html") {
            const EntwurfTeile t = LeseEntwurf(ReadFileBytes(args[0]));
            EXPECT_FALSE(t.mitAnhang);
            std::string soll = Ansi(kHtml);
            soll.insert(soll.rfind("</body>"), "<br>" + hinweis + "<br>");
            EXPECT_EQ(t.text, soll);
        } else {
            const auto felder = MailtoFelder(args[0]);
            EXPECT_EQ(felder.count("attach"), 0u);
            EXPECT_EQ(Ansi(felder.at("body").c_str()), Ansi(kPlain) + "\r\n" + hinweis + "\r\n");
        }
        EXPECT_EQ(ReadFileBytes(Archivdatei()), "OLD");
    }
}

// A recipient the plain-text mail cannot take along is not dropped without a word: the user is
// told to type it in the mail program. The HTML mail's draft keeps it.
TEST_F(ReportsMail, RecipientThePlainMailCannotTakeIsNamedToTheUser)
{
    const std::string adresse = "leiter@example.org'";
    for (const std::string typ : {"stdtxt", "html"}) {
        SCOPED_TRACE(typ);
        VereinDb.Exec("DELETE FROM Mailversand;");
        MailEinstellung(adresse.c_str(), typ.c_str());
        m_boxes.Clear();
        const std::vector<std::string> args = Versenden();
        ASSERT_EQ(args.size(), 1u);
        if (typ == "html") {
            EXPECT_TRUE(m_boxes.Shown().empty());
            EXPECT_EQ(LeseEntwurf(ReadFileBytes(args[0])).kopf.at("To"), adresse);
            continue;
        }
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].text.str(), Ansi("Die Empfängeradresse\nleiter@example.org'\nkann nicht an das "
                                                      "Mailprogramm übergeben werden.\nBitte tragen Sie sie dort von Hand ein."));
        EXPECT_EQ(m_boxes.Shown()[0].caption.str(), "Info");
        EXPECT_EQ(m_boxes.Shown()[0].icon(), unsigned(MB_ICONINFORMATION));
        const auto felder = MailtoFelder(args[0]);
        EXPECT_EQ(felder.at("to"), "");
        EXPECT_EQ(felder.at("subject"), kBetreff);  // the mail itself goes
    }
}

// Likewise a report file in a folder whose path the plain-text mail cannot take: the user is told
// where it lies to attach it by hand. The HTML mail's draft carries the file itself.
TEST_F(ReportsMail, ReportFileThePlainMailCannotTakeIsNamedToTheUser)
{
    const std::string ordner = (fs::current_path() / "Verein\\nord").string();
    fs::create_directories(ordner);
    Intdat.Arbeitsverzeichnis = ordner;
    const std::string datei = ordner + "/Archiv/" + kDatei;
    for (const std::string typ : {"stdtxt", "html"}) {
        SCOPED_TRACE(typ);
        VereinDb.Exec("DELETE FROM Mailversand;");
        MailEinstellung("leiter@example.org", typ.c_str());
        m_boxes.Clear();
        const std::vector<std::string> args = Versenden();
        ASSERT_EQ(args.size(), 1u);
        EXPECT_EQ(ReadFileBytes(datei), ErwarteteMeldedatei());
        if (typ == "html") {
            EXPECT_TRUE(m_boxes.Shown().empty());
            EXPECT_EQ(LeseEntwurf(ReadFileBytes(args[0])).anhang, ErwarteteMeldedatei());
            continue;
        }
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].text.str(), Ansi(("Die Meldedatei\n" + datei +
                                                       "\nkann nicht an das Mailprogramm übergeben werden.\n"
                                                       "Bitte hängen Sie sie dort von Hand an.").c_str()));
        EXPECT_EQ(m_boxes.Shown()[0].caption.str(), "Info");
        EXPECT_EQ(m_boxes.Shown()[0].icon(), unsigned(MB_ICONINFORMATION));
        const auto felder = MailtoFelder(args[0]);
        EXPECT_EQ(felder.count("attach"), 0u);
        EXPECT_EQ(felder.at("to"), "leiter@example.org");  // the mail itself goes
    }
}

// The mail program is waited for in the background: the window keeps working and offers no second
// hand-off meanwhile. One still running after the wait holds its send window open (handed over);
// one that fails while it is waited for is told then.
TEST_F(ReportsMail, HandOffWaitsInTheBackgroundAndAFailureIsToldWhenKnown)
{
    MailStandIn standIn("standin", 0, true);
    standIn.AnstelleDerProgramme();
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    QAction* befehl = dlg.alsEMailversenden2;

    MailStandIn::Wartezeit(300);
    VersendenUndWarten(dlg);
    pid_t pid = standIn.WartenBisOffen();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, 0), 0);  // still running
    EXPECT_TRUE(m_boxes.Shown().empty());
    kill(pid, SIGTERM);

    MailStandIn::Wartezeit(60000);
    befehl->trigger();
    EXPECT_FALSE(befehl->isEnabled());
    pid = standIn.WartenBisOffen();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_FALSE(befehl->isEnabled());
    kill(pid, SIGTERM);
    ASSERT_TRUE(WartenMitEreignissen([&] { return !m_boxes.Shown().empty(); }, 30000));
    EXPECT_EQ(m_boxes.Shown()[0].text.str(), "Senden der Mail fehlgeschlagen.");
    EXPECT_TRUE(WartenMitEreignissen([&] { return befehl->isEnabled(); }, 60000));
}

TEST_F(ReportsMail, FailedHandOffIsReported)
{
    EXPECT_EQ(Versenden(4).size(), 1u);  // called, and it failed
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text.str(), "Senden der Mail fehlgeschlagen.");
    EXPECT_EQ(m_boxes.Shown()[0].caption.str(), "FEHLER");
    EXPECT_EQ(m_boxes.Shown()[0].buttons(), unsigned(MB_OK));
    EXPECT_EQ(m_boxes.Shown()[0].icon(), unsigned(MB_ICONERROR));
}
