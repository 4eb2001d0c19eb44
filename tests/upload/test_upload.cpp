// Upload of the report file against a real FTP server (pyftpdlib) on 127.0.0.1.
#include "app/Intdat.h"
#include "platform/FtpClient.h"
#include "platform/ModalDialog.h"
#include "reports/Pelk32UploadDlg.h"
#include "reports/PelkAusgabeDlg.h"
#include "support/Eingabe.h"
#include "support/Fixtures.h"
#include "support/FtpServer.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Both the test server's account (serverStarten) and Intdat.FtpBenutzer take this name, so the
// login succeeds only with it.
const char* kBenutzer = "verein";
// Characters that would change a URL if the password were put into one.
const char* kPasswort = "ge:@/#%?heim";
// Report file name looked for in the working directory's Archiv folder (pfad) and in the server's
// meldungen folder (aufDemServer).
const std::string kRme = "SV_Nord-TSV_Sued.rme";

// A port on which nobody listens.
int freierPort()
{
    // Returns the port only: the socket is closed again, so nothing listens there and the
    // ClosedPort case finds no server.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // sin_port is still 0 from the value-initialisation, so bind lets the kernel choose an unused
    // loopback port, which getsockname then reads back.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}


// How bedienen works the dialog: Starten clicks Button1, Esc presses Escape, and the two Abbrechen
// values click Button2 once the server has counted a CONNECT or the progress bar has left 0.
enum class Bedienung { Starten, Esc, AbbrechenBeimVerbinden, AbbrechenBeimSenden };

class UploadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Relative to the current directory, which serverStarten also uses as the server's root
        // ("/ftp"), so FtpVerzeichnis "meldungen" names this folder.
        fs::create_directories("ftp/meldungen");
        InsertTestMannschaft(1, 0, "SV Nord", "TSV Sued", 2, 0, 5);
        InsertTestErgebnis(1, {1, 11, "Anna", "1", 0, 95});
        InsertTestErgebnis(1, {0, 21, "Gabi", "2", 0, 80});
        Intdat.AktMannschaftIndex = 0;
        Intdat.FtpBenutzer = kBenutzer;
        Intdat.FtpPasswort = kPasswort;
        Intdat.FtpHost = "127.0.0.1";
        Intdat.FtpVerzeichnis = "meldungen";
        // The global points at this fixture's dialog, so triggering Uploaden1 uses its client with
        // the Limits and Port set here; TearDown resets it before upload is destroyed.
        Pelk32UploadDlg = &upload;
        upload.FtpClient1->Limits = {3000, 3, 2};
        // Each modal dialog is handed to bedienen, whose return value becomes the dialog's result;
        // TearDown clears the handler again.
        SetModalDialogHandler([this](QDialog& d) { return bedienen(d); });
        // Runs after the FTP fields are set, because FormShow decides from them whether Uploaden1
        // is enabled (see CommandEnabledOnlyWithUserPasswordAndHost).
        ausgabe.FormShow();
    }
    void TearDown() override
    {
        SetModalDialogHandler({});
        Pelk32UploadDlg = nullptr;
    }

    void serverStarten(const QString& modus = "normal", bool tls = false)
    {
        server = std::make_unique<FtpServer>(QDir::currentPath() + "/ftp", kBenutzer, kPasswort, modus, tls);
        // ASSERT leaves only this helper; a port of 0 fails the test with the server's own error
        // text.
        ASSERT_GT(server->Port(), 0) << server->Fehler().toStdString();
        upload.FtpClient1->Port = server->Port();
    }

    // The dialog as a user works it: "Upload starten", Escape, or "Abbrechen" at a given moment.
    int bedienen(QDialog& d)
    {
        // std::exchange empties vorDemDialog before the old value is called, so it runs once only,
        // even if the upload opens another modal dialog later.
        if (vorDemDialog) std::exchange(vorDemDialog, {})();
        QEventLoop loop;
        QTimer takt, grenze;
        bool zeitUm = false;
        QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
        // After 30 s the loop ends anyway, so a dialog that never closes fails the test instead of
        // hanging it.
        QObject::connect(&grenze, &QTimer::timeout, [&] {
            zeitUm = true;
            loop.quit();
        });
        // Polled every 5 ms; the isVisible check keeps the Abbrechen click from reaching a dialog
        // that has already closed.
        QObject::connect(&takt, &QTimer::timeout, [&] {
            const bool jetzt = (bedienung == Bedienung::AbbrechenBeimVerbinden && server && server->Anzahl("CONNECT") > 0) ||
                               (bedienung == Bedienung::AbbrechenBeimSenden && upload.ProgressBar1->value() > 0);
            if (jetzt && d.isVisible()) {
                // Kept for AbbrechenDuringAThrottledTransfer, which checks that the transfer had
                // started but not finished when Abbrechen was clicked.
                fortschrittBeimAbbrechen = upload.ProgressBar1->value();
                upload.Button2->click();
            }
        });
        grenze.setSingleShot(true);
        grenze.start(30000);
        takt.start(5);
        d.show();
        // A zero-delay timer, so the key or click arrives only once loop.exec below is running and
        // the dialog is shown.
        QTimer::singleShot(0, &d, [&] {
            if (bedienung == Bedienung::Esc) {
                TasteDruecken(&d, Qt::Key_Escape);
            } else {
                upload.Button1->click();
            }
        });
        // Measured from just before the loop; AbbrechenWhileConnecting compares dauerMs with 30000
        // ms.
        laufzeit.start();
        loop.exec();
        dauerMs = laufzeit.elapsed();
        if (zeitUm) {
            ADD_FAILURE() << "the upload dialog did not close";
            // Rejecting closes the dialog, so a result can still be returned after the failure is
            // recorded.
            d.reject();
        }
        return d.result();
    }

    std::string pfad() const { return (fs::path(Intdat.Arbeitsverzeichnis.str()) / "Archiv" / kRme).string(); }
    std::string aufDemServer(const std::string& name = kRme) const
    {
        const fs::path p = fs::path("ftp/meldungen") / name;
        // A missing file gives "<fehlt>", which never equals the 3072-byte local file, so an
        // expected gespeichert of false holds.
        return fs::exists(p) ? ReadFileBytes(p.string()) : std::string("<fehlt>");
    }
    std::vector<std::string> meldungen(const std::vector<const char*>& formate) const
    {
        std::vector<std::string> v;
        // Each template gets the archive path for its %s, so the expected texts match what the
        // dialog shows.
        for (const char* f : formate) v.push_back(AnsiString::Format(f, pfad().c_str()).str());
        return v;
    }

    // Declared before the dialogs, so the test databases are built before them and destroyed after
    // them.
    TestDatabases dbs;
    ScriptedMessageBoxes boxes;
    TPelk32UploadDlg upload;
    TPelkAusgabeDlg ausgabe;
    std::unique_ptr<FtpServer> server;
    Bedienung bedienung = Bedienung::Starten;
    std::function<void()> vorDemDialog;  // runs once when the upload dialog comes up
    int fortschrittBeimAbbrechen = -1;
    QElapsedTimer laufzeit;
    qint64 dauerMs = 0;
};

// Expected message texts; the %s is the local path from pfad.
const char* kErfolg = "Upload\n%s\nerfolgreich!";
const char* kFehler = "Fehler beim Upload von \n%s";
const char* kAbgebrochen = "Upload von \n%s\nabgebrochen!";
const char* kKeineVerbindung = "Konnte keine Verbindung herstellen!";
const char* kVerzeichnis = "Fehler beim Wechseln des FTP-Verzeichnisses";

struct Fall {
    const char* name;
    QString modus;  // the server's; "zu" for a closed port
    Bedienung bedienung;
    const char* passwort;
    const char* verzeichnis;
    // Expected Intdat.UploadStatus; in the cases below, 1 goes with kErfolg, 0 with failure
    // messages and 3 with kAbgebrochen.
    int status;
    std::vector<const char*> meldungen;
    bool gespeichert;
    bool tls = false;    // the server offers TLS with a self-signed certificate
    int antwortS = 3;    // the client's limit for an answer of the server
};

// gtest prints a case by its name instead of its bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class UploadFaelle : public UploadTest, public testing::WithParamInterface<Fall> {};

TEST_P(UploadFaelle, StatusMessagesAndTheFileOnTheServer)
{
    const Fall& f = GetParam();
    bedienung = f.bedienung;
    Intdat.FtpPasswort = f.passwort;
    Intdat.FtpVerzeichnis = f.verzeichnis;
    upload.FtpClient1->Limits.antwortS = f.antwortS;
    // No server is started here, so server stays null; a "zu" case must not use Esc or
    // AbbrechenBeimVerbinden, whose checks read it.
    if (f.modus == "zu") upload.FtpClient1->Port = freierPort();
    else serverStarten(f.modus, f.tls);
    // A minute for connecting, so only the Abbrechen click can end the connect to the silent
    // server within the 30000 ms checked below.
    if (f.bedienung == Bedienung::AbbrechenBeimVerbinden) upload.FtpClient1->Limits.verbindenMs = 60000;

    // A disabled action would not run on trigger, and the dialog would never come up.
    ASSERT_TRUE(ausgabe.Uploaden1->isEnabled());
    ausgabe.Uploaden1->trigger();

    EXPECT_EQ(Intdat.UploadStatus, f.status);
    EXPECT_EQ(boxes.Texts(), meldungen(f.meldungen));
    // The password contains "heim", so this finds it in any message that shows it.
    for (const auto& t : boxes.Texts()) EXPECT_EQ(t.find("heim"), std::string::npos) << t;
    const std::string lokal = ReadFileBytes(pfad());
    EXPECT_EQ(lokal.size(), 3072u);  // written into "Archiv" whatever the outcome
    EXPECT_EQ(aufDemServer() == lokal, f.gespeichert);
    if (f.bedienung == Bedienung::Esc) {
        EXPECT_EQ(server->Anzahl("CONNECT"), 0);
    }
    if (f.bedienung == Bedienung::AbbrechenBeimVerbinden) {
        EXPECT_LT(dauerMs, 30000);  // long before the connection's time-out
    }
    if (std::string(f.verzeichnis) == "fehlt") {
        EXPECT_EQ(server->Anzahl("RECEIVED"), 0);
    }
    if (f.gespeichert) {
        // TLS was asked for before the login (this server offers none, so it goes on in the clear).
        const QStringList e = server->Ereignisse();
        // indexOf gives -1 for a missing command, which would pass this check alone; the next one
        // requires AUTH to have been sent.
        EXPECT_LT(e.indexOf("CMD AUTH"), e.indexOf("CMD USER"));
        EXPECT_GE(e.indexOf("CMD AUTH"), 0);
    }
    if (f.tls) {
        // Counts logged by the server: the password reached it over TLS and never in plain text.
        EXPECT_GT(server->Anzahl("PASS TLS"), 0);
        EXPECT_EQ(server->Anzahl("PASS KLAR"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Upload, UploadFaelle,
    testing::Values(
        Fall{"GoodLogin", "normal", Bedienung::Starten, kPasswort, "meldungen", 1, {kErfolg}, true},
        Fall{"AbsoluteDirectory", "normal", Bedienung::Starten, kPasswort, "/meldungen", 1, {kErfolg}, true},
        Fall{"WrongPassword", "normal", Bedienung::Starten, "falsch", "meldungen", 0, {kKeineVerbindung, kFehler}, false},
        Fall{"ClosedPort", "zu", Bedienung::Starten, kPasswort, "meldungen", 0, {kKeineVerbindung, kFehler}, false},
        Fall{"ServerSilentFromTheStart", "stumm", Bedienung::Starten, kPasswort, "meldungen", 0, {kKeineVerbindung, kFehler},
             false},
        Fall{"MissingDirectory", "normal", Bedienung::Starten, kPasswort, "fehlt", 0, {kVerzeichnis, kFehler}, false},
        Fall{"ServerKeepsOnlyPartOfTheFile", "kuerzen", Bedienung::Starten, kPasswort, "meldungen", 0, {kFehler}, false},
        // Without SIZE the server's 226 after every byte sent is what counts.
        Fall{"ServerDoesNotKnowSize", "size500", Bedienung::Starten, kPasswort, "meldungen", 1, {kErfolg}, true},
        Fall{"ServerHasSizeNotImplemented", "size502", Bedienung::Starten, kPasswort, "meldungen", 1, {kErfolg}, true},
        // With the dialog's own answer limit: the unanswered SIZE must not keep it open for minutes.
        Fall{"ServerNeverAnswersSize", "sizestumm", Bedienung::Starten, kPasswort, "meldungen", 1, {kErfolg}, true, false,
             180},
        Fall{"TlsWithASelfSignedCertificate", "normal", Bedienung::Starten, kPasswort, "meldungen", 1, {kErfolg}, true,
             true},
        Fall{"EscapeBeforeTheStart", "normal", Bedienung::Esc, kPasswort, "meldungen", 3, {kAbgebrochen}, false},
        Fall{"AbbrechenWhileConnecting", "stumm", Bedienung::AbbrechenBeimVerbinden, kPasswort, "meldungen", 3,
             {kAbgebrochen}, false}),
    [](const testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

TEST_F(UploadTest, TwoUploadsInARowEachShowTheirWholeProgress)
{
    serverStarten();
    for (int i = 0; i < 2; ++i) {
        std::vector<QString> texte;
        // Records Label2 at each Progress signal; disconnected after the upload, so the second
        // round sees only its own texts.
        const auto c = QObject::connect(upload.FtpClient1, &FtpClient::Progress, &upload,
                                        [&] { texte.push_back(upload.Label2->text()); });
        ausgabe.Uploaden1->trigger();
        QObject::disconnect(c);
        EXPECT_EQ(Intdat.UploadStatus, 1) << i;
        ASSERT_FALSE(texte.empty()) << i;
        EXPECT_EQ(texte.back(), "100%") << i;
        // 3072 again in the second round shows that the bar ran to the full size there too.
        EXPECT_EQ(upload.ProgressBar1->value(), 3072) << i;
    }
    EXPECT_EQ(boxes.Texts(), meldungen({kErfolg, kErfolg}));
    EXPECT_EQ(server->Anzahl("RECEIVED"), 2);
}

// The new report file cannot be written (file-size limit): the older file of the same match is not sent.
TEST_F(UploadTest, AnOlderReportFileIsNotSentWhenTheNewOneCouldNotBeWritten)
{
    serverStarten();
    fs::create_directories(fs::path(pfad()).parent_path());
    // An older report of the same match, 3072 'a' bytes, already in Archiv.
    WriteFileBytes(pfad(), std::string(3072, 'a'));
    rlimit alt{};
    getrlimit(RLIMIT_FSIZE, &alt);
    rlimit klein = alt;
    // 1000 bytes is below the 3072 that a report file needs, so writing the new one fails.
    klein.rlim_cur = 1000;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    auto* vorher = std::signal(SIGXFSZ, SIG_IGN);
    auto aufheben = [&] {
        setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, vorher);
    };
    setrlimit(RLIMIT_FSIZE, &klein);
    // Restored as the upload dialog comes up, so the upload itself runs without the limit; the
    // call below covers a run where no dialog appears, and it just sets the same values again.
    vorDemDialog = aufheben;
    ausgabe.Uploaden1->trigger();
    aufheben();

    EXPECT_EQ(Intdat.UploadStatus, 0);
    EXPECT_EQ(boxes.Texts(), meldungen({"Fehler beim Erstellen der Datei\n%s",
                                        "Fehler beim Ermitteln der Dateigr\xf6\xdf" "e von %s", kFehler}));
    // The failed write leaves the older file untouched.
    EXPECT_EQ(ReadFileBytes(pfad()), std::string(3072, 'a'));  // kept in "Archiv"
    EXPECT_EQ(server->Anzahl("CMD STOR"), 0);
}

// The command needs user, password and host; the folder may be empty.
TEST_F(UploadTest, CommandEnabledOnlyWithUserPasswordAndHost)
{
    // Each field paired with the enabled state expected when only that field is empty.
    const std::pair<AnsiString*, bool> faelle[] = {{&Intdat.FtpBenutzer, false}, {&Intdat.FtpPasswort, false},
                                                   {&Intdat.FtpHost, false}, {&Intdat.FtpVerzeichnis, true}};
    for (const auto& [feld, aktiv] : faelle) {
        const AnsiString vorher = *feld;
        *feld = "";
        ausgabe.FormShow();
        EXPECT_EQ(ausgabe.Uploaden1->isEnabled(), aktiv);
        *feld = vorher;
    }
}

TEST_F(UploadTest, PercentageOfAReportFile)
{
    upload.ProgressBar1->setRange(0, 3072);
    // The percentage is truncated: 1024 of 3072 is 33.3 and shows 33%, and 2048 is 66.7 and shows
    // 66%, not 67%.
    for (auto [count, text] : {std::pair{1024, "33%"}, {2048, "66%"}, {3072, "100%"}}) {
        upload.FtpClient1Progress(count);
        EXPECT_EQ(upload.Label2->text().toStdString(), text);
        EXPECT_EQ(upload.ProgressBar1->value(), count);
    }
}

// Larger than the socket buffers, so that the transfer is still under way when it is looked at.
class GrosseDatei : public UploadTest {
protected:
    void SetUp() override
    {
        UploadTest::SetUp();
        WriteFileBytes("gross.bin", std::string(kGroesse, 'x'));
        // Points the dialog at the large file; these tests call ShowModal directly rather than
        // triggering Uploaden1.
        upload._rmefilemachdaten.Dateiname = fs::absolute("gross.bin").string();
    }
    // 24 << 20 is 25165824 bytes, that is 24 MiB.
    static constexpr int kGroesse = 24 << 20;
};

TEST_F(GrosseDatei, AbbrechenDuringAThrottledTransfer)
{
    serverStarten("drosseln");
    bedienung = Bedienung::AbbrechenBeimSenden;
    EXPECT_EQ(upload.ShowModal(), 2);
    EXPECT_EQ(Intdat.UploadStatus, 3);
    // Abbrechen came after some bytes were sent and before all of them.
    EXPECT_GT(fortschrittBeimAbbrechen, 0);
    EXPECT_LT(fortschrittBeimAbbrechen, kGroesse);
    EXPECT_TRUE(boxes.Texts().empty());
    // The server may note the cut-off transfer only after the dialog has returned, so this waits
    // for it.
    EXPECT_TRUE(WartenMitEreignissen([&] { return server->Anzahl("INCOMPLETE") == 1; }));
}

TEST_F(GrosseDatei, ServerThatStopsReadingMidTransferEndsAsFailure)
{
    serverStarten("stocken");
    EXPECT_EQ(upload.ShowModal(), 2);
    EXPECT_EQ(Intdat.UploadStatus, 0);
    // Part of the file went out before the server stopped reading.
    EXPECT_GT(upload.ProgressBar1->value(), 0);
    EXPECT_LT(upload.ProgressBar1->value(), kGroesse);
    EXPECT_TRUE(boxes.Texts().empty());  // the caller reports it
}
}
