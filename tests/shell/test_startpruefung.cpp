// Start-up with a folder or a club database that cannot be used: the user is told what is wrong and
// what to do, the program ends before its main window, and every file stays as it was.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Import.h"
#include "shell/Startup.h"
#include "Hauptfenster.h"
#include "Systemaufruf.h"
#include "support/Fixtures.h"
#include "support/WklDateiBuilder.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
struct Lauf {
    bool hauptfenster = false;  // the message loop was reached
};

Lauf starte(std::function<void()> imHauptfenster = {})
{
    Lauf lauf;
    StartupHooks h;
    h.runLoop = [&] {
        lauf.hauptfenster = true;
        if (imHauptfenster) imHauptfenster();
        HauptfensterSchliessen();
    };
    RunPelkora(*qApp, h);
    return lauf;
}

// A folder as a first run leaves it, every file open to an ordinary user.
void gutenOrdnerAnlegen()
{
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(starte().hauptfenster);
    ASSERT_TRUE(boxes.Shown().empty());
    for (const char* f : {"Pelk32.db", "Korvelhaus.db", "Pelkora.kfg", "Pelkora.lock"}) ASSERT_EQ(chmod(f, 0666), 0) << f;
}

// No file may grow past `bytes` while this lives (works for root too).
class Dateigrenze {
public:
    explicit Dateigrenze(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_alt);
        m_signal = signal(SIGXFSZ, SIG_IGN);
        rlimit klein = m_alt;
        klein.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &klein);
    }
    ~Dateigrenze()
    {
        setrlimit(RLIMIT_FSIZE, &m_alt);
        signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_alt{};
    sighandler_t m_signal;
};

// The working folder without write access for the program (root is looked at as an ordinary user).
class SchreibgeschuetzterOrdner {
public:
    SchreibgeschuetzterOrdner() { chmod(".", 0555); m_user = std::make_unique<OrdinaryUserFiles>(); }
    ~SchreibgeschuetzterOrdner() { m_user.reset(); chmod(".", 0700); }

private:
    std::unique_ptr<OrdinaryUserFiles> m_user;
};

std::string ordner() { return fs::current_path().string(); }

// `tun` runs in a child process that `vorbereiten` changed alone (what the system answers it, its
// signals and limits); its boxes are shown again here. A child ended by a signal fails the test.
bool imKind(const std::function<void()>& vorbereiten, const std::function<bool()>& tun)
{
    int rohr[2];
    if (pipe(rohr) != 0) {
        ADD_FAILURE() << "pipe";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(rohr[0]);
        vorbereiten();
        std::string bericht;
        {
            ScriptedMessageBoxes boxes;
            bericht = tun() ? "1" : "0";
            for (const MessageBoxRequest& b : boxes.Shown())
                bericht += b.text.str() + '\x1f' + b.caption.str() + '\x1f' + std::to_string(b.flags) + '\x1e';
        }
        for (std::size_t done = 0; done < bericht.size();) {
            const ssize_t n = ::write(rohr[1], bericht.data() + done, bericht.size() - done);
            if (n <= 0) _exit(3);
            done += std::size_t(n);
        }
        _exit(0);
    }
    ::close(rohr[1]);
    std::string bericht;
    char buf[4096];
    for (ssize_t n; (n = ::read(rohr[0], buf, sizeof buf)) > 0;) bericht.append(buf, std::size_t(n));
    ::close(rohr[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bericht.empty()) {
        ADD_FAILURE() << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return false;
    }
    std::size_t pos = 1;
    for (std::size_t ende; (ende = bericht.find('\x1e', pos)) != std::string::npos; pos = ende + 1) {
        const std::string box = bericht.substr(pos, ende - pos);
        const auto a = box.find('\x1f'), b = box.find('\x1f', a + 1);
        ShowMessageBox(box.substr(0, a), box.substr(a + 1, b - a - 1), unsigned(std::stoul(box.substr(b + 1))));
    }
    return bericht[0] == '1';
}

// What the program's main does about signals and the file-size limit, under a small limit.
void dateigrenzeWieImProgramm(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_DFL);
    rlimit klein{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &klein);
    InstallTerminationHandler();
}

// flock() as on a file system that has no locks.
void flockScheitertMit(int fehler) { scheitertMit(__NR_flock, fehler); }

struct Fall {
    std::string name;
    std::function<void()> verderben;  // turns the good folder into the bad case
    std::string meldung;              // the box's text begins so; %1 stands for the folder
    bool alsBenutzer = false;         // the start runs as an ordinary user in a folder open to him
    bool schreibgeschuetzt = false;   // ... in a folder he may not write to
    rlim_t dateigrenze = 0;           // a file-size limit: no file may grow past this
    std::function<void()> imKind = {};  // the start runs in a child process prepared so
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

std::string erwartet(const std::string& text)
{
    std::string t = Ansi(text.c_str());
    const auto p = t.find("%1");
    if (p != std::string::npos) t.replace(p, 2, ordner());
    return t;
}

// What the import says of the same limit.
const std::string kDateigrenzeMeldung = "In den Arbeitsordner\n%1\nkann nicht geschrieben werden: die Datei "
                                        "w\xc3\xa4re gr\xc3\xb6\xc3\x9f" "er, als das System erlaubt.";

class Unbrauchbar : public testing::TestWithParam<Fall> {};

TEST_P(Unbrauchbar, IsToldBeforeTheMainWindowAndNoFileChanges)
{
    const Fall& f = GetParam();
    gutenOrdnerAnlegen();
    f.verderben();
    const bool db = fs::is_regular_file("Pelk32.db");
    const std::string dbVorher = db ? ReadFileBytes("Pelk32.db") : "";
    const std::string kfgVorher = ReadFileBytes("Pelkora.kfg");

    ScriptedMessageBoxes boxes;
    Lauf lauf;
    {
        std::unique_ptr<OrdinaryUserFiles> benutzer;
        std::unique_ptr<SchreibgeschuetzterOrdner> nurLesen;
        std::unique_ptr<Dateigrenze> grenze;
        if (f.alsBenutzer) {
            chmod(".", 0777);
            benutzer = std::make_unique<OrdinaryUserFiles>();
        }
        if (f.schreibgeschuetzt) nurLesen = std::make_unique<SchreibgeschuetzterOrdner>();
        if (f.dateigrenze) grenze = std::make_unique<Dateigrenze>(f.dateigrenze);
        if (f.imKind) lauf.hauptfenster = imKind(f.imKind, [] { return starte().hauptfenster; });
        else lauf = starte();
    }
    chmod(".", 0700);

    EXPECT_FALSE(lauf.hauptfenster);
    ASSERT_EQ(boxes.Shown().size(), 1u) << testing::PrintToString(boxes.Texts());
    const MessageBoxRequest& box = boxes.Shown()[0];
    EXPECT_EQ(box.text.str().substr(0, erwartet(f.meldung).size()), erwartet(f.meldung)) << box.text.str();
    EXPECT_EQ(box.caption.str(), "Fehler");
    EXPECT_EQ(box.icon(), unsigned(MB_ICONERROR));
    if (db) {
        EXPECT_EQ(ReadFileBytes("Pelk32.db"), dbVorher);
    }
    EXPECT_EQ(ReadFileBytes("Pelkora.kfg"), kfgVorher);
    EXPECT_FALSE(fs::exists("Pelk32.db-journal"));
}

void dbSchreiben(const std::string& bytes) { WriteFileBytes("Pelk32.db", bytes); }

INSTANTIATE_TEST_SUITE_P(
    Startpruefung, Unbrauchbar,
    testing::Values(
        Fall{"NoDatabase", [] { dbSchreiben("Einkaufsliste: Brot, Milch\n" + std::string(5000, 'x')); },
             "Die Datei Pelk32.db im Arbeitsordner\n%1\nist keine Vereinsdatenbank"},
        Fall{"EmptyFile", [] { dbSchreiben(""); },
             "Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist leer (0 Byte)"},
        Fall{"DamagedPage",
             [] {
                 std::string b = ReadFileBytes("Pelk32.db");
                 // the first table's page: its type byte and cell counts made impossible
                 b.replace(4096, 8, std::string(1, '\x0d') + std::string(7, '\xff'));
                 dbSchreiben(b);
             },
             "Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist besch\xc3\xa4" "digt oder unvollst\xc3\xa4ndig."},
        Fall{"TruncatedToThreePages", [] { dbSchreiben(ReadFileBytes("Pelk32.db").substr(0, 3 * 4096)); },
             "Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist besch\xc3\xa4" "digt oder unvollst\xc3\xa4ndig."},
        Fall{"TruncatedInsideTheHeader", [] { dbSchreiben(ReadFileBytes("Pelk32.db").substr(0, 50)); },
             "Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist besch\xc3\xa4" "digt oder unvollst\xc3\xa4ndig."},
        Fall{"ADirectory",
             [] {
                 fs::remove("Pelk32.db");
                 fs::create_directory("Pelk32.db");
             },
             "Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist ein Ordner und keine Datei."},
        Fall{"DatabaseNotWritable", [] { chmod("Pelk32.db", 0444); },
             "Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist schreibgesch\xc3\xbctzt", true},
        Fall{"FolderNotWritable", [] {}, "In den Arbeitsordner\n%1\ndarf das Programm nicht schreiben", false, true},
        // A full disk or a used-up quota shows when the data are flushed at the latest.
        Fall{"FolderFull", [] {}, "Im Arbeitsordner\n%1\nist kein Platz mehr frei", false, false, 0,
             [] { scheitertMit(__NR_fsync, ENOSPC); }},
        Fall{"QuotaUsedUp", [] {}, "Im Arbeitsordner\n%1\nist kein Platz mehr frei", false, false, 0,
             [] { scheitertMit(__NR_fsync, EDQUOT); }},
        // A limit on the size of each file is no full disk: deleting files would not help.
        Fall{"FileSizeLimit", [] {}, kDateigrenzeMeldung, false, false, 16 * 1024},
        // The limit's signal ends a process unless it is ignored as the program's main does.
        Fall{"FileSizeLimitWithItsSignal", [] {}, kDateigrenzeMeldung, false, false, 0, [] { dateigrenzeWieImProgramm(16 * 1024); }},
        Fall{"LockFileADanglingLink", [] { fs::remove("Pelkora.lock"); fs::create_symlink("nirgends/Pelkora.lock", "Pelkora.lock"); },
             "Im Arbeitsordner\n%1\nsteht an Stelle der Sperrdatei Pelkora.lock ein Verweis oder ein Ordner."},
        Fall{"LockFileADirectory", [] { fs::remove("Pelkora.lock"); fs::create_directory("Pelkora.lock"); },
             "Im Arbeitsordner\n%1\nsteht an Stelle der Sperrdatei Pelkora.lock ein Verweis oder ein Ordner."},
        Fall{"LockFileWithoutAccess", [] { chmod("Pelkora.lock", 0); },
             "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\xc3\xa4sst sich nicht \xc3\xb6" "ffnen (keine "
             "Zugriffsrechte).", true},
        Fall{"LockOnAFileSystemWithoutLocks", [] {},
             "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\xc3\xa4sst sich nicht sperren: der "
             "Datentr\xc3\xa4ger (zum Beispiel ein Netzlaufwerk) unterst\xc3\xbctzt keine Dateisperren.",
             false, false, 0, [] { flockScheitertMit(ENOLCK); }},
        Fall{"LockFailingWithAnInputOutputError", [] {},
             "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\xc3\xa4sst sich wegen eines Fehlers des "
             "Datentr\xc3\xa4gers oder der Netzverbindung nicht \xc3\xb6" "ffnen.",
             false, false, 0, [] { flockScheitertMit(EIO); }},
        Fall{"LockFailingForAnotherReason", [] {},
             "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\xc3\xa4sst sich nicht \xc3\xb6" "ffnen oder "
             "sperren (Fehler " + std::to_string(EINVAL) + ": ",
             false, false, 0, [] { flockScheitertMit(EINVAL); }}),
    CaseName());
}

TEST(Startpruefung, ALockLinkedOutsideTheFolderIsNeverFollowed)
{
    gutenOrdnerAnlegen();
    QTemporaryDir aussen;
    const std::string fehlt = aussen.path().toStdString() + "/Pelkora.lock";
    const std::string da = aussen.path().toStdString() + "/fremd.txt";
    WriteFileBytes(da, "fremd");
    chmod(da.c_str(), 0444);
    for (const std::string& ziel : {fehlt, da}) {
        SCOPED_TRACE(ziel);
        fs::remove("Pelkora.lock");
        fs::create_symlink(ziel, "Pelkora.lock");
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(starte().hauptfenster);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(fs::is_symlink("Pelkora.lock"));
    }
    EXPECT_FALSE(fs::exists(fehlt));
    EXPECT_EQ(ReadFileBytes(da), "fremd");
    EXPECT_EQ(fs::status(da).permissions() & fs::perms::all, fs::perms(0444));
}

TEST(Startpruefung, AClubDatabaseHeldByAnotherProgramIsToldAndWaitedForOnRequest)
{
    gutenOrdnerAnlegen();
    const std::string vorher = ReadFileBytes("Pelk32.db");
    sqlite3* anderes = nullptr;
    ASSERT_EQ(sqlite3_open("Pelk32.db", &anderes), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(anderes, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string frage =
        Ansi("Die Vereinsdatenbank Pelk32.db wird von einem anderen Programm benutzt und ist gesperrt");

    // "Nein": the program ends and leaves the file alone.
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        EXPECT_FALSE(starte().hauptfenster);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.str().substr(0, frage.size()), frage);
        EXPECT_EQ(boxes.Shown()[0].buttons(), unsigned(MB_YESNO));
        EXPECT_EQ(boxes.Shown()[0].caption.str(), "Fehler");
        EXPECT_EQ(ReadFileBytes("Pelk32.db"), vorher);
    }
    // "Ja" while it is still held asks again; once the other program has let go, the start goes on.
    std::vector<std::string> texte;
    auto alt = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        texte.push_back(r.text.str());
        if (texte.size() == 2) sqlite3_exec(anderes, "ROLLBACK;", nullptr, nullptr, nullptr);
        return int(IDYES);
    });
    const Lauf lauf = starte();
    SetMessageBoxHandler(alt);
    sqlite3_close(anderes);
    EXPECT_TRUE(lauf.hauptfenster);
    ASSERT_EQ(texte.size(), 2u);
    for (const auto& t : texte) EXPECT_EQ(t.substr(0, frage.size()), frage);
}

// Settings that cannot be saved while the program runs: the box names the cause, and the file stays.
struct SicherungsFall {
    const char* name;
    // In the child process while the main window shows; what it returns lives until the start ended.
    std::function<std::shared_ptr<void>()> imHauptfenster;
    const char* ursache;  // UTF-8
};

class EinstellungenNichtGesichert : public testing::TestWithParam<SicherungsFall> {};

TEST_P(EinstellungenNichtGesichert, TheBoxNamesTheCauseAndTheFileStays)
{
    const SicherungsFall& f = GetParam();
    gutenOrdnerAnlegen();
    const std::string vorher = ReadFileBytes("Pelkora.kfg");
    ScriptedMessageBoxes boxes;
    const bool hauptfenster = imKind([] {}, [&] {
        std::shared_ptr<void> zustand;
        return starte([&] { zustand = f.imHauptfenster(); }).hauptfenster;
    });
    chmod(".", 0700);
    EXPECT_TRUE(hauptfenster);
    ASSERT_EQ(boxes.Shown().size(), 1u) << testing::PrintToString(boxes.Texts());
    EXPECT_EQ(boxes.Shown()[0].text.str(),
              Ansi((std::string("Die Einstellungen konnten nicht in der Datei Pelkora.kfg gespeichert werden (") + f.ursache +
                    "). Die Datei bleibt, wie sie war; die ge\u00e4nderten Einstellungen sind darin nicht enthalten.\n"
                    "Bitte Platz schaffen oder Schreibrechte f\u00fcr den Arbeitsordner erteilen.")
                       .c_str()));
    EXPECT_EQ(boxes.Shown()[0].icon(), unsigned(MB_ICONERROR));
    EXPECT_EQ(ReadFileBytes("Pelkora.kfg"), vorher);
}

INSTANTIATE_TEST_SUITE_P(
    Startpruefung, EinstellungenNichtGesichert,
    testing::Values(
        SicherungsFall{"FileSizeLimit",
                       [] {
                           dateigrenzeWieImProgramm(100);
                           return std::shared_ptr<void>();
                       },
                       "die Datei w\u00e4re gr\u00f6\u00dfer, als das System erlaubt"},
        // A full disk shows when the data are flushed at the latest.
        SicherungsFall{"DiskFull",
                       [] {
                           scheitertMit(__NR_fsync, ENOSPC);
                           return std::shared_ptr<void>();
                       },
                       "der Datentr\u00e4ger ist voll"},
        SicherungsFall{"FolderNotWritable", [] { return std::shared_ptr<void>(std::make_shared<SchreibgeschuetzterOrdner>()); },
                       "keine Schreibrechte im Arbeitsordner"}),
    CaseName());

TEST(Startpruefung, AnImportPastTheFileSizeLimitFailsAndChangesNothing)
{
    gutenOrdnerAnlegen();
    WklDateiTexte t;
    WriteFileBytes("neu.daz", BuildWklDatei(t, BuildWklImage(StandardWklBild("2030/2031"))));
    ASSERT_GT(fs::file_size("neu.daz"), 16u * 1024);
    std::map<std::string, std::string> vorher;
    for (const char* d : {"Pelk32.db", "Korvelhaus.db", "Pelkora.kfg"}) vorher[d] = ReadFileBytes(d);

    ScriptedMessageBoxes boxes;
    // Refused with the cause, not as a bad file.
    const bool gesagt = imKind([] { dateigrenzeWieImProgramm(16 * 1024); }, [] {
        InitIntdat();
        VereinDb.Open(Intdat.VereinDbPfad);
        WklDb.Open(Intdat.WklDbPfad, true);
        AnsiString hinweis;
        return LoadKonfiguration(ArbeitsPfad(Intdat.Konfigdateiname)) &&
               ImportWklDaten("neu.daz", hinweis) == ImportNichtEingelesen &&
               hinweis.str().find(Ansi("nicht speichern (die Datei w\u00e4re gr\u00f6\u00dfer, als das System erlaubt)")) !=
                   std::string::npos;
    });
    EXPECT_TRUE(gesagt);
    for (const auto& [d, bytes] : vorher) EXPECT_EQ(ReadFileBytes(d), bytes) << d;
    EXPECT_FALSE(fs::exists("Korvelhaus.db.neu"));
}

// Leader data the file no longer holds whole: the start says so and goes on to the main window,
// where the participant file can be read again; no file changes.
TEST(Startpruefung, DamagedLeaderDataAreToldAndTheStartGoesOn)
{
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> verderben;
    } faelle[] = {
        {"random bytes",
         [](const std::string& b) {
             std::string z(b.size(), '\0');
             unsigned x = 12345;
             for (char& c : z) c = char((x = x * 1103515245u + 12345u) >> 16);
             return z;
         }},
        {"cut to three pages", [](const std::string& b) { return b.substr(0, 3 * 4096); }},
        {"header overwritten", [](const std::string& b) { return std::string(100, '\x5a') + b.substr(100); }},
    };
    const std::string meldung = Ansi("Die Daten des Wettkampfleiters in der Datei Korvelhaus.db im Arbeitsordner\n");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        gutenOrdnerAnlegen();
        WklDateiTexte t;
        t.datenstand = "01.09.2026";
        WriteFileBytes("leiter.daz", BuildWklDatei(t, BuildWklImage(StandardWklBild())));
        {
            ScriptedMessageBoxes boxes;
            ASSERT_TRUE(starte([] { ASSERT_EQ(ImportWklDaten("leiter.daz"), 1); }).hauptfenster);
        }
        const std::string leiter = ReadFileBytes("Korvelhaus.db");
        ASSERT_GT(leiter.size(), 3u * 4096);
        WriteFileBytes("Korvelhaus.db", f.verderben(leiter));
        const std::string leiterVorher = ReadFileBytes("Korvelhaus.db");
        const std::string kfgVorher = ReadFileBytes("Pelkora.kfg");
        const std::string dbVorher = ReadFileBytes("Pelk32.db");

        ScriptedMessageBoxes boxes;
        EXPECT_TRUE(starte().hauptfenster);
        ASSERT_EQ(boxes.Shown().size(), 1u) << testing::PrintToString(boxes.Texts());
        EXPECT_EQ(boxes.Shown()[0].text.str().substr(0, meldung.size()), meldung);
        EXPECT_NE(boxes.Shown()[0].text.str().find(Ansi("Teilnehmerdatei des Wettkampfleiters erneut einlesen")),
                  std::string::npos);
        EXPECT_EQ(ReadFileBytes("Korvelhaus.db"), leiterVorher);
        EXPECT_EQ(ReadFileBytes("Pelkora.kfg"), kfgVorher);
        EXPECT_EQ(ReadFileBytes("Pelk32.db"), dbVorher);
        for (const char* d : {"Korvelhaus.db", "Pelk32.db", "Pelkora.kfg", "leiter.daz", "Pelkora.lock"}) fs::remove(d);
    }
}
