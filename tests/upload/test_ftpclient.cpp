// The FTP client on its own: the URLs it builds, the remote file name, and its life across
// aborts, new requests and its own destruction at every moment.
#include "platform/FtpClient.h"
#include "reports/Pelk32UploadDlg.h"
#include "support/DownloadServer.h"
#include "support/Fixtures.h"
#include "support/FtpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {
// One FtpUrl input with its expected URL.
struct UrlFall {
    const char* name;
    const char* host;
    int port;
    const char* verzeichnis;
    const char* datei;
    const char* url;  // "" when refused
};
// Lets gtest name the case in failure messages instead of printing the struct's bytes.
void PrintTo(const UrlFall& f, std::ostream* os) { *os << f.name; }

class FtpUrlFaelle : public testing::TestWithParam<UrlFall> {};

TEST_P(FtpUrlFaelle, BuiltFromCheckedParts)
{
    const UrlFall& f = GetParam();
    EXPECT_EQ(FtpUrl(f.host, f.port, f.verzeichnis, f.datei), f.url);
}

// Port 0 leaves the port out of the URL. A given ftp or ftps scheme is kept, and is lower-cased
// and trimmed. A leading slash in the directory yields a double slash, and blank and percent are
// percent-encoded. Any other scheme, credentials, path, query or fragment in the host, an empty
// host, CR LF in the directory, or a path in the file name is refused with an empty URL.
INSTANTIATE_TEST_SUITE_P(
    Upload, FtpUrlFaelle,
    testing::Values(UrlFall{"PlainHost", "127.0.0.1", 2121, "meldungen", "a.rme", "ftp://127.0.0.1:2121/meldungen/a.rme"},
                    UrlFall{"FtpsScheme", "ftps://ftp.example.de", 0, "meldungen", "a.rme", "ftps://ftp.example.de/meldungen/a.rme"},
                    UrlFall{"SchemeInCapitalsAndBlanks", " FTP://ftp.example.de ", 0, "", "a.rme", "ftp://ftp.example.de/a.rme"},
                    UrlFall{"AbsoluteDirectory", "h.example", 0, "/upload/gau/", "a.rme", "ftp://h.example//upload/gau/a.rme"},
                    UrlFall{"BlankAndPercentInDirectory", "h.example", 0, "a b%", "a.rme", "ftp://h.example/a%20b%25/a.rme"},
                    UrlFall{"Ipv6Address", "[::1]", 21, "m", "a.rme", "ftp://[::1]:21/m/a.rme"},
                    UrlFall{"HttpScheme", "http://h.example", 0, "m", "a.rme", ""},
                    UrlFall{"FileScheme", "file://h.example", 0, "m", "a.rme", ""},
                    UrlFall{"CredentialsInHost", "user:pw@h.example", 0, "m", "a.rme", ""},
                    UrlFall{"PathInHost", "h.example/x", 0, "m", "a.rme", ""},
                    UrlFall{"QueryInHost", "h.example?x", 0, "m", "a.rme", ""},
                    UrlFall{"FragmentInHost", "h.example#x", 0, "m", "a.rme", ""},
                    UrlFall{"EmptyHost", "", 0, "m", "a.rme", ""},
                    UrlFall{"CommandSmuggledIntoDirectory", "h.example", 0, "m\r\nDELE x", "a.rme", ""},
                    UrlFall{"PathInFileName", "h.example", 0, "m", "../a.rme", ""}),
    [](const testing::TestParamInfo<UrlFall>& i) { return std::string(i.param.name); });

TEST(UploadDateiname, OnlyTheSanitizedFileNamePart)
{
    // Only the last path component is kept, and each listed special character becomes '_'. In "a
    // b#?;.rme" the blank, '#', '?' and ';' give "a_b___.rme". A backslash is not a separator, so
    // "C:\x\y.rme" keeps every part. A leading dot is replaced too, and so is the byte outside
    // ASCII in the last case.
    const std::pair<const char*, const char*> faelle[] = {
        {"/w/Archiv/SV_Nord-TSV_Sued.rme", "SV_Nord-TSV_Sued.rme"},
        {"/w/Archiv/a b#?;.rme", "a_b___.rme"},
        {"/w/Archiv/.rme", "_rme"},
        {"C:\\x\\y.rme", "C__x_y.rme"},
        {"/w/Gr\xfcn.rme", "Gr_n.rme"},
    };
    for (const auto& [pfad, name] : faelle) EXPECT_EQ(UploadDateiname(pfad).str(), name) << pfad;
}


// Moment says how far the first upload has got before the client is ended; Schluss says whether it
// is aborted or destroyed.
enum class Moment { GleichNachDemStart, NachDemVerbinden, WaehrendDesSendens, NachDemEnde };
enum class Schluss { AbbrechenUndNeuStarten, Zerstoeren };
struct LebenFall {
    const char* name;
    Moment moment;
    Schluss schluss;
};
void PrintTo(const LebenFall& f, std::ostream* os) { *os << f.name; }

class ClientLeben : public testing::TestWithParam<LebenFall> {
protected:
    void SetUp() override
    {
        // gross.bin is 24 << 20 = 25165824 bytes, large enough for WaehrendDesSendens to interrupt
        // a send in progress. klein.rme is the 3072 bytes of the follow-up upload.
        fs::create_directories("ftp/meldungen");
        WriteFileBytes("gross.bin", std::string(24 << 20, 'x'));
        WriteFileBytes("klein.rme", std::string(3072, 'k'));
        server = std::make_unique<FtpServer>(QDir::currentPath() + "/ftp", "verein", "pw", "drosseln");
        // Port 0 means the test server did not start; its error text is printed.
        ASSERT_GT(server->Port(), 0) << server->Fehler().toStdString();
    }

    std::unique_ptr<FtpClient> neuerClient(std::vector<FtpErgebnis>& ergebnisse, int64_t& fortschritt)
    {
        auto c = std::make_unique<FtpClient>();
        c->HostName = "127.0.0.1";
        c->Port = server->Port();
        c->UserName = "verein";
        c->PassWord = "pw";
        c->HostDirName = "meldungen";
        c->LocalFileName = fs::absolute("gross.bin").string();
        c->HostFileName = "gross.bin";
        // The client is the context object, so both lambdas are disconnected when the client is
        // destroyed. The vectors they capture by reference belong to the test and outlive every
        // client.
        QObject::connect(c.get(), &FtpClient::RequestDone, c.get(), [&](const FtpErgebnis& e) { ergebnisse.push_back(e); });
        QObject::connect(c.get(), &FtpClient::Progress, c.get(), [&](int64_t n) { fortschritt = n; });
        return c;
    }

    // Connect, change directory and store klein.rme, each step after the last one's report.
    void kleineDateiHochladen(FtpClient& c, std::vector<FtpErgebnis>& ergebnisse)
    {
        c.LocalFileName = fs::absolute("klein.rme").string();
        c.HostFileName = "klein.rme";
        // Reports are counted from this mark because the vector may already hold reports of the
        // ended client.
        const std::size_t vorher = ergebnisse.size();
        c.ConnectAsync();
        ASSERT_TRUE(WartenMitEreignissen([&] { return ergebnisse.size() == vorher + 1; }));
        c.CwdAsync();
        ASSERT_TRUE(WartenMitEreignissen([&] { return ergebnisse.size() == vorher + 2; }));
        c.PutAsync();
        ASSERT_TRUE(WartenMitEreignissen([&] { return ergebnisse.size() == vorher + 3; }));
        const std::vector<FtpAuftrag> arten{FtpAuftrag::Connect, FtpAuftrag::Cwd, FtpAuftrag::Put};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(ergebnisse[vorher + i].art, arten[i]) << i;
            EXPECT_EQ(ergebnisse[vorher + i].fehler, 0) << i;
        }
        // gesendet counts the bytes of the stored file.
        EXPECT_EQ(ergebnisse[vorher + 2].gesendet, 3072);
        EXPECT_EQ(ReadFileBytes("ftp/meldungen/klein.rme"), std::string(3072, 'k'));
    }

    std::unique_ptr<FtpServer> server;
};

TEST_P(ClientLeben, AbortOrDestroyAtAnyMomentThenANewUploadWorks)
{
    const LebenFall& f = GetParam();
    std::vector<FtpErgebnis> ergebnisse;
    int64_t fortschritt = 0;
    auto client = neuerClient(ergebnisse, fortschritt);
    client->ConnectAsync();
    // GleichNachDemStart ends the client while the connect is still pending; every other moment
    // waits for a successful connect first.
    if (f.moment != Moment::GleichNachDemStart) {
        ASSERT_TRUE(WartenMitEreignissen([&] { return ergebnisse.size() == 1; }));
        ASSERT_EQ(ergebnisse[0].fehler, 0);
    }
    // Cwd and Put are queued together. NachDemVerbinden ends the client right after queuing them;
    // WaehrendDesSendens first waits for the first progress report.
    if (f.moment == Moment::NachDemVerbinden || f.moment == Moment::WaehrendDesSendens) {
        client->CwdAsync();
        client->PutAsync();
    }
    if (f.moment == Moment::WaehrendDesSendens) {
        ASSERT_TRUE(WartenMitEreignissen([&] { return fortschritt > 0; }));
    }
    if (f.moment == Moment::NachDemEnde) {
        // NachDemEnde ends the client after a second, completed request, so nothing is pending.
        client->SizeAsync();
        ASSERT_TRUE(WartenMitEreignissen([&] { return ergebnisse.size() == 2; }));
    }
    const std::size_t vorher = ergebnisse.size();

    // A destroyed client is replaced by a fresh one that reports into the same vector.
    if (f.schluss == Schluss::Zerstoeren) {
        client.reset();
        client = neuerClient(ergebnisse, fortschritt);
    } else {
        client->Abort();
        // Abort leaves the client idle at once, without waiting for an event.
        EXPECT_FALSE(client->Busy());
    }
    // Nothing of the old connection arrives any more: the next reports are those of the new upload.
    kleineDateiHochladen(*client, ergebnisse);
    // Exactly three new reports means no late report from the ended request arrived during the new
    // upload.
    EXPECT_EQ(ergebnisse.size(), vorher + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Upload, ClientLeben,
    testing::Values(LebenFall{"AbortRightAfterTheStart", Moment::GleichNachDemStart, Schluss::AbbrechenUndNeuStarten},
                    LebenFall{"AbortWithRequestsQueued", Moment::NachDemVerbinden, Schluss::AbbrechenUndNeuStarten},
                    LebenFall{"AbortWhileSending", Moment::WaehrendDesSendens, Schluss::AbbrechenUndNeuStarten},
                    LebenFall{"AbortWhenIdle", Moment::NachDemEnde, Schluss::AbbrechenUndNeuStarten},
                    LebenFall{"DestroyRightAfterTheStart", Moment::GleichNachDemStart, Schluss::Zerstoeren},
                    LebenFall{"DestroyWithRequestsQueued", Moment::NachDemVerbinden, Schluss::Zerstoeren},
                    LebenFall{"DestroyWhileSending", Moment::WaehrendDesSendens, Schluss::Zerstoeren},
                    LebenFall{"DestroyWhenIdle", Moment::NachDemEnde, Schluss::Zerstoeren}),
    [](const testing::TestParamInfo<LebenFall>& i) { return std::string(i.param.name); });
}

// A server that offers TLS: its certificate is checked first; one that fails the check still gets
// the upload, encrypted, on a second connection. The password never goes in the clear.
struct TlsFall {
    // One TLS case: whether the client is given the server's certificate, and how many connections
    // the server should see.
    const char* name;
    bool zertifikatVertraut;
    int verbindungen;
};
void PrintTo(const TlsFall& f, std::ostream* os) { *os << f.name; }

class TlsServer : public testing::TestWithParam<TlsFall> {};

TEST_P(TlsServer, UploadEncryptedCheckedWherePossible)
{
    const TlsFall& f = GetParam();
    fs::create_directories("ftp/meldungen");
    WriteFileBytes("klein.rme", std::string(3072, 'k'));
    FtpServer server(QDir::currentPath() + "/ftp", "verein", "pw", "normal", true);
    ASSERT_GT(server.Port(), 0) << server.Fehler().toStdString();
    FtpClient c;
    c.HostName = "127.0.0.1";
    c.Port = server.Port();
    c.UserName = "verein";
    c.PassWord = "pw";
    c.HostDirName = "meldungen";
    c.LocalFileName = fs::absolute("klein.rme").string();
    c.HostFileName = "klein.rme";
    // Without this file the certificate check fails, and the client is expected to connect a
    // second time and still encrypt.
    if (f.zertifikatVertraut) c.CaDatei = AnsiString::FromQString(DownloadServer::CertDatei());
    std::vector<FtpErgebnis> ergebnisse;
    QObject::connect(&c, &FtpClient::RequestDone, &c, [&](const FtpErgebnis& e) { ergebnisse.push_back(e); });

    // All three requests are queued at once, unlike in kleineDateiHochladen.
    c.ConnectAsync();
    c.CwdAsync();
    c.PutAsync();
    ASSERT_TRUE(WartenMitEreignissen([&] { return ergebnisse.size() == 3; }));
    for (const auto& e : ergebnisse) EXPECT_EQ(e.fehler, 0) << static_cast<int>(e.art);
    EXPECT_TRUE(ReadFileBytes("ftp/meldungen/klein.rme") == std::string(3072, 'k'));
    // Each connection starts with AUTH. The password goes only once, and only over TLS. PROT is
    // sent once, on the connection that carries the file.
    EXPECT_EQ(server.Anzahl("CONNECT"), f.verbindungen);
    EXPECT_EQ(server.Anzahl("CMD AUTH"), f.verbindungen);
    EXPECT_EQ(server.Anzahl("PASS TLS"), 1);
    EXPECT_EQ(server.Anzahl("PASS KLAR"), 0);
    EXPECT_EQ(server.Anzahl("CMD PROT"), 1);  // the file went encrypted, too
}

INSTANTIATE_TEST_SUITE_P(Upload, TlsServer,
                         testing::Values(TlsFall{"TrustedCertificateOnTheFirstConnection", true, 1},
                                         TlsFall{"SelfSignedCertificateWithoutTheCheck", false, 2}),
                         [](const testing::TestParamInfo<TlsFall>& i) { return std::string(i.param.name); });

// The test server that cannot come up says why, instead of a bare port 0.
TEST(FtpTestServer, AServerThatCannotStartSaysWhy)
{
    // The directory does not exist, so the server process ends and Port stays 0, while Fehler
    // holds its exit message.
    FtpServer server(QDir::currentPath() + "/fehlt", "verein", "pw");
    EXPECT_EQ(server.Port(), 0);
    EXPECT_TRUE(server.Fehler().contains("ftp_server.py ended (exit code 1)")) << server.Fehler().toStdString();
}
