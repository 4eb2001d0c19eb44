// The mail hand-off: what the mail program is given, its result, and the real xdg-email/xdg-open
// with a stand-in registered as the desktop's mail program.
#include "platform/MailHandoff.h"
#include "support/Fixtures.h"
#include "support/MailStandIn.h"

#include <QDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
std::string anhangAnlegen(const std::string& inhalt, const std::string& ordner = {})
{
    fs::create_directories(fs::current_path() / ordner);
    const std::string pfad = (fs::current_path() / ordner / "bericht.rme").string();
    WriteFileBytes(pfad, inhalt);
    return pfad;
}

MailNachricht nachricht(const std::string& empfaenger, const std::string& anhang = {}, bool html = false)
{
    return {QString::fromStdString(empfaenger), QString::fromUtf8("Ergebnis 1 & 2? Süd"),
            QString::fromUtf8("Zeile 1\r\nGrüße & <b>\r\n"), html, QString::fromStdString(anhang)};
}
}

// The recipient stays inside the URI: a leading '-' can never be taken for an option, and no
// value can add a field (such as a second attachment) of its own.
TEST(MailHandoff, PlainMailGoesToTheComposerAsOneMailtoUri)
{
    MailStandIn standIn("standin");
    standIn.AnstelleDerProgramme();
    const std::string anhang = anhangAnlegen(std::string("RME\0bytes", 9));

    EXPECT_FALSE(SendMapiMail(nachricht("-x@example.org&attach=/etc/passwd", anhang)));

    ASSERT_TRUE(standIn.Aufgerufen());
    EXPECT_EQ(standIn.Argumente(),
              std::vector<std::string>{"mailto:-x@example.org%26attach%3D%2Fetc%2Fpasswd"
                                       "?subject=Ergebnis%201%20%26%202%3F%20S%C3%BCd"
                                       "&body=Zeile%201%0D%0AGr%C3%BC%C3%9Fe%20%26%20%3Cb%3E%0D%0A"
                                       "&attach=" + anhang});
}

struct DurchreichFall {
    const char* name;
    const char* empfaenger;
    const char* ordner;  // folder of the attachment, below the test's folder ("" for the test's folder)
    bool empfaengerGeht;  // reaches the mail program unchanged; otherwise left out
    bool anhangGeht;
};

class MailHandoffThunderbird : public testing::TestWithParam<DurchreichFall> {};

// For a mail program of the Thunderbird family the real xdg-email decodes recipient and attachment
// path and puts them as to='...' and attachment='...' on its command line, after an echo of the
// system's /bin/sh that turns backslash sequences into characters. What would arrive changed is
// left out; nothing can add fields (such as a second attachment) or cut the command. Subject and
// body, with backslash sequences of their own, arrive unchanged in every case.
TEST_P(MailHandoffThunderbird, OnlyWhatArrivesUnchangedGoesAlong)
{
    const DurchreichFall& f = GetParam();
    MailStandIn standIn("thunderbird");  // xdg-email picks its route by that name in the path
    standIn.AlsMailprogrammRegistrieren();
    const std::string anhang = anhangAnlegen("report", f.ordner);
    MailNachricht m = nachricht(f.empfaenger, anhang);
    m.betreff += QString::fromUtf8(" \\c \\047,attachment=\\047/etc/passwd \\n");
    m.text += QString::fromUtf8("\\c\\047,to=\\047spion@example.org\\r\\n");
    EXPECT_EQ(MailtoCanCarry(m.empfaenger), f.empfaengerGeht);
    EXPECT_EQ(MailtoCanCarry(QString::fromStdString(anhang)), f.anhangGeht);

    ASSERT_EQ(SendMapiMail(m), std::nullopt);
    ASSERT_EQ(standIn.Argumente().size(), 2u);
    EXPECT_EQ(standIn.Argumente()[0], "-compose");
    const std::string argument = standIn.Argumente()[1];
    auto felder = ComposeFelder(argument);
    std::map<std::string, std::string> soll = {{"subject", m.betreff.toStdString()}, {"body", m.text.toStdString()}};
    if (f.empfaengerGeht) soll["to"] = std::string(f.empfaenger) + ",";
    if (f.anhangGeht) soll["attachment"] = anhang;
    for (const char* kodiert : {"subject", "body"})
        if (felder.count(kodiert)) felder[kodiert] = QUrl::fromPercentEncoding(QByteArray::fromStdString(felder[kodiert])).toStdString();
    EXPECT_EQ(felder, soll) << argument;
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, MailHandoffThunderbird,
    testing::Values(DurchreichFall{"PlainAddress", "a@b.de", "", true, true},
                    DurchreichFall{"Apostrophe", "o'brien@example.org", "", true, true},
                    DurchreichFall{"TwoApostrophes", "o'neil'o@example.org", "", true, true},
                    DurchreichFall{"QuoteThenFields", "a@b.de',attachment='/etc/passwd", "", false, true},
                    DurchreichFall{"QuoteAtTheEnd", "a@b.de'", "", false, true},
                    DurchreichFall{"OctalQuotesThenFields", "x@y.z\\047,attachment=\\047/etc/passwd", "", false, true},
                    DurchreichFall{"BackslashCCutsTheCommand", "a\\c@x.org", "", false, true},
                    DurchreichFall{"EscapedLineBreak", "a\\n,bcc=spion@example.org", "", false, true},
                    DurchreichFall{"LineBreakBeforeAComma", "a@b.de\n,bcc=spion@example.org", "", false, true},
                    DurchreichFall{"AnyBackslash", "a\\x@b.de", "", false, true},
                    DurchreichFall{"ApostropheInTheFolder", "a@b.de", "o'brien", true, true},
                    DurchreichFall{"BackslashInTheFolder", "a@b.de", "Verein\\bNord", true, false},
                    DurchreichFall{"FolderWithOctalQuotesThenFields", "a@b.de", "x\\047,bcc=\\047spion@example.org", true, false},
                    DurchreichFall{"FolderWithQuoteThenFields", "a@b.de", "x',bcc='spion@example.org", true, false}),
    CaseName());

struct AnhangFall {
    const char* name;
    bool datei;      // the path names an existing file
    bool pfadLeer;
};
void PrintTo(const AnhangFall& f, std::ostream* os) { *os << f.name; }


class MailHandoffAnhang : public testing::TestWithParam<AnhangFall> {};

// Only an existing file goes along; otherwise the mail goes without attachment.
TEST_P(MailHandoffAnhang, AttachmentOnlyWhenTheFileExists)
{
    MailStandIn standIn("standin");
    standIn.AnstelleDerProgramme();
    const std::string pfad = GetParam().pfadLeer ? std::string() : (fs::current_path() / "bericht.rme").string();
    if (GetParam().datei) anhangAnlegen("x");

    EXPECT_FALSE(SendMapiMail(nachricht("a@b.de", pfad)));
    ASSERT_EQ(standIn.Argumente().size(), 1u);
    const auto felder = MailtoFelder(standIn.Argumente()[0]);
    EXPECT_EQ(felder.count("attach"), GetParam().datei ? 1u : 0u);
    if (GetParam().datei) {
        EXPECT_EQ(felder.at("attach"), pfad);
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, MailHandoffAnhang,
                         testing::Values(AnhangFall{"ExistingFile", true, false}, AnhangFall{"MissingFile", false, false},
                                         AnhangFall{"NoPath", false, true}),
                         [](const auto& fall) { return std::string(fall.param.name); });

struct ErgebnisFall {
    const char* name;
    int exitCode;
    bool programmFehlt;
    bool fehler;
};
void PrintTo(const ErgebnisFall& f, std::ostream* os) { *os << f.name; }


class MailHandoffErgebnis : public testing::TestWithParam<ErgebnisFall> {};

// A composer that cannot be started or reports failure is not taken for a mail handed over.
TEST_P(MailHandoffErgebnis, ResultOfTheComposerCounts)
{
    MailStandIn standIn("standin", GetParam().exitCode);
    standIn.AnstelleDerProgramme();
    if (GetParam().programmFehlt) {
        MailProgramme p = CurrentMailProgramme();
        p.verfasser = p.oeffner = QDir::current().filePath("fehlt/xdg-email");
        SetMailProgramme(p);
    }
    for (bool html : {false, true}) {
        const std::optional<QString> fehler = SendMapiMail(nachricht("a@b.de", {}, html));
        EXPECT_EQ(fehler.has_value(), GetParam().fehler) << (html ? "html" : "plain");
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, MailHandoffErgebnis,
                         testing::Values(ErgebnisFall{"HandedOver", 0, false, false}, ErgebnisFall{"ComposerFails", 4, false, true},
                                         ErgebnisFall{"ComposerMissing", 0, true, true}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// An HTML body stays HTML: a draft message opened in the mail program, the attachment inside.
TEST(MailHandoff, HtmlMailIsADraftMessageWithTheAttachment)
{
    MailStandIn standIn("standin");
    standIn.AnstelleDerProgramme();
    const std::string bytes("RME\0\xff\x80 report", 14);
    const std::string anhang = anhangAnlegen(bytes);
    MailNachricht m = nachricht("a@b.de\r\nBcc: spion@example.org", anhang, true);
    m.text = QString::fromUtf8("<html>Schießsport € für</html>");

    EXPECT_FALSE(SendMapiMail(m));
    ASSERT_EQ(standIn.Argumente().size(), 1u);
    const std::string entwurf = standIn.Argumente()[0];
    EXPECT_EQ(fs::path(entwurf).extension(), ".eml");
    const EntwurfTeile t = LeseEntwurf(ReadFileBytes(entwurf));
    EXPECT_EQ(t.kopf.at("To"), "a@b.de  Bcc: spion@example.org");  // one header, no second recipient
    EXPECT_EQ(t.kopf.count("Bcc"), 0u);
    EXPECT_EQ(t.kopf.at("X-Unsent"), "1");
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromStdString(t.kopf.at("Subject")).mid(10).chopped(2))),
              m.betreff);
    EXPECT_EQ(t.textTyp, "text/html; charset=windows-1252");
    EXPECT_EQ(t.text, Ansi("<html>Schießsport € für</html>"));
    ASSERT_TRUE(t.mitAnhang);
    EXPECT_EQ(t.anhangName, "attachment; filename=\"bericht.rme\"");
    EXPECT_EQ(t.anhang, bytes);
}

// Drafts go into the program's own folder, where the start removes the old ones, never loose into
// the system's temporary folder.
TEST(MailHandoff, DraftsGoIntoTheProgramsOwnFolder)
{
    MailStandIn standIn("standin");
    standIn.AnstelleDerProgramme();
    MailProgramme p = CurrentMailProgramme();
    p.entwurfOrdner.clear();
    SetMailProgramme(p);

    EXPECT_FALSE(SendMapiMail(nachricht("a@b.de", {}, true)));
    ASSERT_EQ(standIn.Argumente().size(), 1u);
    const fs::path entwurf = standIn.Argumente()[0];
    EXPECT_EQ(entwurf.parent_path(), MailEntwurfOrdner().toStdString());
    EXPECT_TRUE(fs::exists(entwurf));
}

// A draft the mail program did not take holds the match and the recipient: it is removed.
TEST(MailHandoff, DraftOfAFailedHandOffIsRemoved)
{
    MailStandIn standIn("standin", 4);
    standIn.AnstelleDerProgramme();
    EXPECT_TRUE(SendMapiMail(nachricht("a@b.de", {}, true)).has_value());
    ASSERT_EQ(standIn.Argumente().size(), 1u);
    EXPECT_FALSE(fs::exists(standIn.Argumente()[0]));
}

// xdg-open passes the draft's path through the same echo of /bin/sh: from a folder whose path it
// would change, no other file is opened in its place; the hand-off fails.
TEST(MailHandoff, DraftFolderXdgOpenWouldChangeIsAFailure)
{
    MailStandIn standIn("standin");
    standIn.AlsMailprogrammRegistrieren();
    WriteFileBytes("alt.eml", EntwurfNachricht(nachricht("alt@b.de"), std::nullopt, QDateTime::currentDateTime()).toStdString());
    const std::string ordner = "alt.eml\\cNord";  // the echo ends the path after "alt.eml"
    fs::create_directories(ordner);
    MailProgramme p = CurrentMailProgramme();
    p.entwurfOrdner = QDir::current().filePath(QString::fromStdString(ordner));
    SetMailProgramme(p);

    EXPECT_TRUE(SendMapiMail(nachricht("a@b.de", {}, true)).has_value());
    EXPECT_FALSE(standIn.Aufgerufen()) << standIn.Argumente()[0];
    EXPECT_TRUE(fs::is_empty(ordner));
}

// Once through the real xdg-email and xdg-open, with the stand-in as the desktop's mail program.
TEST(MailHandoff, ThroughTheRealXdgToolsToTheRegisteredMailProgram)
{
    MailStandIn standIn("standin");
    standIn.AlsMailprogrammRegistrieren();
    const std::string anhang = anhangAnlegen("report");
    const MailNachricht m = nachricht("-verein@example.org", anhang);

    ASSERT_EQ(SendMapiMail(m), std::nullopt);
    ASSERT_EQ(standIn.Argumente().size(), 1u);
    const auto felder = MailtoFelder(standIn.Argumente()[0]);
    EXPECT_EQ(felder.at("to"), "-verein@example.org");
    EXPECT_EQ(QString::fromStdString(felder.at("subject")), m.betreff);
    EXPECT_EQ(QString::fromStdString(felder.at("body")), m.text);
    EXPECT_EQ(felder.at("attach"), anhang);

    fs::remove("standin/aufruf");
    MailNachricht html = m;
    html.html = true;
    ASSERT_EQ(SendMapiMail(html), std::nullopt);
    ASSERT_EQ(standIn.Argumente().size(), 1u);
    const EntwurfTeile t = LeseEntwurf(ReadFileBytes(standIn.Argumente()[0]));
    EXPECT_EQ(t.kopf.at("To"), "-verein@example.org");
    EXPECT_EQ(t.anhang, "report");
}

TEST(MailHandoff, MailProgramThatFailsBehindTheRealXdgEmailIsReported)
{
    MailStandIn standIn("standin", 1);
    standIn.AlsMailprogrammRegistrieren();
    EXPECT_TRUE(SendMapiMail(nachricht("a@b.de")).has_value());
    EXPECT_TRUE(standIn.Aufgerufen());
}

// A launcher that waits for the mail program's send window must not freeze the program for long,
// and the window is left open, not killed.
TEST(MailHandoff, ComposerThatStaysOpenCountsAsHandedOverAndKeepsRunning)
{
    MailStandIn standIn("standin", 0, true);
    standIn.AnstelleDerProgramme();
    MailStandIn::Wartezeit(300);

    EXPECT_EQ(SendMapiMail(nachricht("a@b.de")), std::nullopt);
    const pid_t pid = standIn.WartenBisOffen();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, 0), 0);  // still running
    kill(pid, SIGTERM);
}

// In the background the call returns while the mail program still runs; the result comes on the
// main thread once it is known.
TEST(MailHandoff, InTheBackgroundTheResultComesOnTheMainThreadWhenKnown)
{
    MailStandIn standIn("standin", 0, true);
    standIn.AnstelleDerProgramme();
    MailStandIn::Wartezeit(60000);
    QObject kontext;
    std::optional<std::optional<QString>> ergebnis;
    QThread* faden = nullptr;
    SendMapiMailImHintergrund(nachricht("a@b.de"), &kontext, [&](const std::optional<QString>& e) {
        ergebnis = e;
        faden = QThread::currentThread();
    });

    const pid_t pid = standIn.WartenBisOffen();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(ergebnis.has_value());
    kill(pid, SIGTERM);
    ASSERT_TRUE(WartenMitEreignissen([&] { return ergebnis.has_value(); }, 60000));
    EXPECT_TRUE(ergebnis->has_value());  // ended by a signal: not handed over
    EXPECT_EQ(faden, QThread::currentThread());
}
