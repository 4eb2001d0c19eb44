// Download of the participant file against a scripted HTTP server on 127.0.0.1.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "support/DownloadServer.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"
#include "support/WklDateiBuilder.h"
#include "ui/DazDownloadBoxDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <arpa/inet.h>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The text every failed transfer must show, with caption "Fehler" and an error icon.
const char* kFehltext = "Download fehlgeschlagen !\n\nBesteht Verbindung zum Internet ?\nStimmt die URL-Adresse ?";

class DownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(v);
        texte.gauname = "Bezirk aus dem Netz";
        texte.datenstand = "01.10.2026";
        image = BuildWklImage(StandardWklBild());
        WriteFileBytes("Bezirk.daz", BuildWklDatei(texte, image));
        // "Kaputt.daz" carries the same image under a different header text. It downloads fine but
        // must be refused on import.
        texte.kopf = "Andere Datei";
        WriteFileBytes("Kaputt.daz", BuildWklDatei(texte, image));
        server = std::make_unique<DownloadServer>(QDir::currentPath());
        // Port 0 means the server did not start, and Fehler gives the reason.
        ASSERT_GT(server->Port(), 0) << server->Fehler().toStdString();
        // The database bytes before any download, which nichtsUebernommen compares against.
        leerVorher = ReadFileBytes(Intdat.WklDbPfad.str());
    }

    // Runs the dialog (not modal) until it closes, calling `schritt` every 20 ms meanwhile.
    // False when it did not close within `grenzeMs`.
    bool laufen(const std::string& url, std::function<void()> schritt = {}, int grenzeMs = 15000)
    {
        // Returns when the dialog finishes or the bound runs out. In the time-out case, the dialog
        // is cancelled so the next run starts with it closed, and the result is false.
        Konfigdaten.URLGaudaten = url;
        QEventLoop loop;
        QTimer takt, grenze;
        bool zeitUm = false;
        QObject::connect(&dlg, &QDialog::finished, &loop, &QEventLoop::quit);
        QObject::connect(&takt, &QTimer::timeout, [&] {
            if (schritt) schritt();
        });
        QObject::connect(&grenze, &QTimer::timeout, [&] {
            zeitUm = true;
            loop.quit();
        });
        grenze.setSingleShot(true);
        grenze.start(grenzeMs);
        takt.start(20);
        dlg.show();
        loop.exec();
        if (zeitUm) dlg.ButtonAbbrechenClick();
        return !zeitUm;
    }

    void abbrechenWenn(std::function<bool()> bedingung)
    {
        // Clicks only while the dialog is visible, so a finished dialog is never clicked again.
        if (dlg.isVisible() && bedingung()) dlg.ButtonAbbrechen->click();
    }

    bool nichtsUebernommen() { return ReadFileBytes(Intdat.WklDbPfad.str()) == leerVorher && !fs::exists("tempdat.rid"); }

    TestDatabases dbs;
    ScriptedMessageBoxes boxes;
    WklDateiTexte texte;
    std::string image, leerVorher;
    std::unique_ptr<DownloadServer> server;
    // Declared last, so it is destroyed first, before the server and the databases it uses.
    TDazDownloadBoxDlg dlg;
};
}

TEST_F(DownloadTest, GoodFileIsProbedFetchedAndImported)
{
    // The global points at this dialog only for the call and is cleared afterwards, so it never
    // outlives the fixture member.
    DazDownloadBoxDlg = &dlg;
    std::vector<QString> prozente;
    QObject::connect(dlg.HttpCli1, &HttpClient::DocData, &dlg, [&] { prozente.push_back(dlg.LabelProzent->text()); });
    Konfigdaten.URLGaudaten = server->Url("gut", "Bezirk.daz");
    QTimer::singleShot(15000, &dlg, [&] { dlg.ButtonAbbrechenClick(); });  // bound, never reached when all is well
    EXPECT_EQ(dlg.ShowDownload(), 0);
    DazDownloadBoxDlg = nullptr;

    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    EXPECT_EQ(Konfigdaten.Gauname, "Bezirk aus dem Netz");
    EXPECT_FALSE(fs::exists("tempdat.rid"));
    EXPECT_EQ(dlg.windowTitle(), "Download der Daten des Wettkampfleiters");
    // After the transfer, the label is back at "0%", although the last value shown during the
    // transfer was "100%".
    EXPECT_EQ(dlg.LabelProzent->text(), "0%");
    ASSERT_FALSE(prozente.empty());
    EXPECT_EQ(prozente.back(), "100%");
    for (const auto& p : prozente) EXPECT_LE(p.chopped(1).toInt(), 100) << p.toStdString();

    const QStringList anfragen = server->Anfragen();
    // Exactly two requests: a HEAD probe with a fixed user agent and accept header, then the GET.
    ASSERT_EQ(anfragen.size(), 2);
    EXPECT_EQ(anfragen[0], "HEAD /gut/Bezirk.daz|Mozilla/3.0 (compatible)|image/gif, image/x-xbitmap, image/jpeg, "
                           "image/pjpeg, */*");
    EXPECT_TRUE(anfragen[1].startsWith("GET /gut/Bezirk.daz|"));
}

TEST_F(DownloadTest, PercentageStartsAtOneAndStopsAtHundred)
{
    struct Stand {
        QString text;
        int64_t empfangen, laenge;
    };
    std::vector<Stand> staende;
    QObject::connect(dlg.HttpCli1, &HttpClient::DocData, &dlg, [&] {
        staende.push_back({dlg.LabelProzent->text(), dlg.HttpCli1->RcvdCount(), dlg.HttpCli1->ContentLength()});
    });
    // 1024-byte pieces: the label moves step by step.
    ASSERT_TRUE(laufen(server->Url("langsam", "Bezirk.daz")));
    EXPECT_EQ(dlg.Ergebnis(), 0);
    ASSERT_GE(staende.size(), 2u);
    for (const auto& s : staende) {
        ASSERT_GT(s.laenge, 0);
        // Percentage = received·100/length + 1, capped at 100. For example, 0 of 4096 bytes shows
        // 1%, 1024 of 4096 shows 26%, and all 4096 give 101, shown as 100%.
        ASSERT_EQ(s.text, QString("%1%").arg(std::min<int64_t>(100, s.empfangen * 100 / s.laenge + 1)));
    }
    EXPECT_EQ(staende.back().text, "100%");
}

TEST_F(DownloadTest, WorkingDirectoryWithUmlautHoldsTheTemporaryFile)
{
    // Paths are bytes of the file system (UTF-8 here), not CP1252 text.
    const std::string ordner = "Sch\xc3\xbctzenverein";
    fs::create_directory(ordner);
    const AnsiString vorher = Intdat.Arbeitsverzeichnis;
    Intdat.Arbeitsverzeichnis = (fs::current_path() / ordner).string();
    std::vector<bool> tempDa;
    QObject::connect(dlg.HttpCli1, &HttpClient::DocData, &dlg,
                     [&] { tempDa.push_back(fs::exists(fs::path(ordner) / "tempdat.rid")); });
    const bool fertig = laufen(server->Url("gut", "Bezirk.daz"));
    // The directory is restored before the first ASSERT, so a failure does not leave it changed
    // for later tests.
    Intdat.Arbeitsverzeichnis = vorher;
    ASSERT_TRUE(fertig);
    EXPECT_EQ(dlg.Ergebnis(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    ASSERT_FALSE(tempDa.empty());
    EXPECT_TRUE(tempDa.front());
    // The temporary file is gone; the configuration was written beside it after the import.
    EXPECT_FALSE(fs::exists(fs::path(ordner) / "tempdat.rid"));
    EXPECT_TRUE(fs::exists(fs::path(ordner) / "Pelkora.kfg"));
}

TEST_F(DownloadTest, FileWithoutAnnouncedLengthAndRefusedFile)
{
    std::vector<QString> anzeigen;
    QObject::connect(dlg.HttpCli1, &HttpClient::DocData, &dlg, [&] { anzeigen.push_back(dlg.LabelProzent->text()); });
    ASSERT_TRUE(laufen(server->Url("ohnelaenge", "Bezirk.daz")));
    EXPECT_EQ(dlg.Ergebnis(), 0);
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    ASSERT_FALSE(anzeigen.empty());
    // Without an announced length, the label counts kilobytes instead of a percentage.
    EXPECT_TRUE(anzeigen.back().endsWith(" KB"));

    const std::string vorher = ReadFileBytes(Intdat.WklDbPfad.str());
    ASSERT_TRUE(laufen(server->Url("gut", "Kaputt.daz")));
    // The refused file leaves the database unchanged, removes the temporary file and shows no box
    // from the dialog itself.
    EXPECT_EQ(dlg.Ergebnis(), -1);  // the main window says "Fehlerhafte Datei!"
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), vorher);
    EXPECT_FALSE(fs::exists("tempdat.rid"));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(DownloadTest, FailedTransfersShowTheMessageAndImportNothing)
{
    // Short limits for the header wait and for a stalled body let "haengt" and "stockt" end well
    // inside the 15 s bound of laufen.
    dlg.HttpCli1->Limits.kopfMs = 1000;
    dlg.HttpCli1->Limits.stillstandS = 1;
    const struct {
        const char* verhalten;
        const char* grund;
    } faelle[] = {
        {"fehlt", "404"},
        {"abbruch", "connection dropped mid-body"},
        {"laenge", "fewer bytes than announced"},
        {"datei", "redirect to a file: URL"},
        {"haengt", "no answer to the probe"},
        {"stockt", "body stalls"},
    };
    for (const auto& f : faelle) {
        boxes.Clear();
        ASSERT_TRUE(laufen(server->Url(f.verhalten, "Bezirk.daz"))) << f.grund;
        EXPECT_EQ(dlg.Ergebnis(), 2) << f.grund;
        ASSERT_EQ(boxes.Shown().size(), 1u) << f.grund;
        EXPECT_EQ(boxes.Shown()[0].text, kFehltext);
        EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
        EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(nichtsUebernommen()) << f.grund;
    }
    // A failed probe ends the run before any GET is sent.
    EXPECT_EQ(server->Anzahl("GET /datei/"), 0);
    EXPECT_EQ(server->Anzahl("GET /fehlt/"), 0);
}

TEST_F(DownloadTest, HttpsChecksTheCertificate)
{
    DownloadServer https(QDir::currentPath(), true);
    ASSERT_GT(https.Port(), 0) << https.Fehler().toStdString();
    // The server's certificate is not trusted by default, so the download fails like any other
    // transfer. Once CaDatei names that certificate, the same download succeeds.
    ASSERT_TRUE(laufen(https.Url("gut", "Bezirk.daz")));  // not signed by a trusted authority
    EXPECT_EQ(dlg.Ergebnis(), 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kFehltext});
    EXPECT_TRUE(nichtsUebernommen());

    dlg.HttpCli1->CaDatei = AnsiString::FromQString(DownloadServer::CertDatei());
    ASSERT_TRUE(laufen(https.Url("gut", "Bezirk.daz")));
    EXPECT_EQ(dlg.Ergebnis(), 0);
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
}

TEST_F(DownloadTest, ErrorPageAnswersTenProbesThenWaitsForTheCloseBox)
{
    ASSERT_TRUE(laufen(server->Url("umleitung", "Bezirk.daz"), [&] {
        // The error page answers each probe without ending the run. The step closes the dialog
        // once 10 probes are done and the client is idle, and the server must have seen exactly
        // those 10 HEADs and no GET.
        if (dlg.isVisible() && dlg.Proben() == 10 && !dlg.HttpCli1->Busy()) dlg.close();
    }));
    EXPECT_EQ(dlg.Ergebnis(), 2);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(server->Anzahl("HEAD /umleitung/"), 10);
    EXPECT_EQ(server->Anzahl("GET "), 0);
    EXPECT_EQ(dlg.LabelProzent->text(), "0%");
    EXPECT_TRUE(nichtsUebernommen());
}

TEST_F(DownloadTest, AbbrechenDuringTheBodyAndWhileConnecting)
{
    ASSERT_TRUE(laufen(server->Url("langsam", "Bezirk.daz"),
                       [&] { abbrechenWenn([&] { return dlg.HttpCli1->RcvdCount() > 0; }); }));
    EXPECT_EQ(dlg.Ergebnis(), 2);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(nichtsUebernommen());

    // A listener whose queue is full takes no further connection: the request hangs in connecting.
    const int hoerer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Binding to port 0 on loopback takes a free port, which getsockname then reads back.
    ASSERT_EQ(bind(hoerer, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(hoerer, 0), 0);
    getsockname(hoerer, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fueller;
    // A backlog of 0 plus three non-blocking connects fills the queue, so the dialog's connect
    // neither succeeds nor fails.
    for (int i = 0; i < 3; ++i) {
        fueller.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(fueller.back(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x/Bezirk.daz";
    int takte = 0;
    // The connect time-out is 15 s: only an "Abbrechen" that works at once ends this within the bound.
    EXPECT_TRUE(laufen(url, [&] { abbrechenWenn([&] { return ++takte == 10; }); }, 5000));
    EXPECT_EQ(dlg.Ergebnis(), 2);
    EXPECT_TRUE(boxes.Shown().empty());
    for (int s : fueller) close(s);
    close(hoerer);
}

TEST_F(DownloadTest, TemporaryFileIsNewOwnerOnlyAndNeverFollowsALink)
{
    WriteFileBytes("opfer.txt", "nicht anfassen");
    // Before the run, the temporary file's name is a link to another file. That file must stay
    // untouched, and lstat, which does not follow links, must see a regular file each time.
    fs::create_symlink("opfer.txt", "tempdat.rid");
    std::vector<mode_t> modi;
    QObject::connect(dlg.HttpCli1, &HttpClient::DocData, &dlg, [&] {
        struct stat st {};
        if (lstat("tempdat.rid", &st) == 0) modi.push_back(st.st_mode);
    });
    ASSERT_TRUE(laufen(server->Url("gut", "Bezirk.daz")));
    EXPECT_EQ(dlg.Ergebnis(), 0);
    EXPECT_EQ(ReadFileBytes("opfer.txt"), "nicht anfassen");
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    ASSERT_FALSE(modi.empty());
    for (mode_t m : modi) {
        EXPECT_TRUE(S_ISREG(m));
        // The mask keeps all permission bits, including setuid, setgid and sticky, so only owner
        // read/write may be set.
        EXPECT_EQ(m & 07777, 0600u);
    }
}

TEST_F(DownloadTest, RequestEndedButNotYetReportedIsSafeAtEveryMoment)
{
    // The moment: the worker has ended and let go of the request, its last report still waits in the
    // main thread's queue (no event is processed until the moment has passed).
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<HttpClient>&)> moment;
        int reports;  // RequestDone signals afterwards
    } moments[] = {
        {"Abbrechen", [](auto& c) { c->Abort(); }, 0},
        {"a new request", [](auto& c) { c->Head(); }, 1},
        {"the client destroyed", [](auto& c) { c.reset(); }, 0},
        {"Abbrechen twice", [](auto& c) { c->Abort(); c->Abort(); }, 0},
    };
    // Polls every 1 ms for up to 30 s without processing events unless the condition itself does,
    // so reports already queued stay queued.
    auto warten = [](const std::function<bool()>& bedingung) {
        const auto grenze = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!bedingung()) {
            if (std::chrono::steady_clock::now() > grenze) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        auto c = std::make_unique<HttpClient>();
        int gemeldet = 0;
        QObject::connect(c.get(), &HttpClient::RequestDone, [&] { ++gemeldet; });
        c->URL = server->Url("gut", "Bezirk.daz");
        c->Head();
        // Once no worker runs, the HEAD request has ended but its report still waits in the main
        // thread's queue.
        ASSERT_TRUE(warten([] { return HttpClient::LaufendeArbeiter() == 0; }));
        m.moment(c);
        // For a new request, wait until its own report has come and its worker has ended.
        if (m.reports > 0) {
            ASSERT_TRUE(warten([&] {
                QCoreApplication::processEvents();
                return gemeldet >= m.reports && HttpClient::LaufendeArbeiter() == 0;
            }));
        }
        // Whatever is still queued is delivered now: the old request's report is dropped.
        QCoreApplication::processEvents();
        EXPECT_EQ(gemeldet, m.reports);
        // `c` is null after the "destroyed" case, which has nothing left to check.
        if (c) {
            EXPECT_FALSE(c->Busy());
        }
    }
}
