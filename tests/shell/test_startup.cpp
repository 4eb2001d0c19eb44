#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "platform/MailHandoff.h"
#include "platform/SafeFile.h"
#include "capture/ErgRingeDlg.h"
#include "shell/Startup.h"
#include "Hauptfenster.h"
#include "Systemaufruf.h"
#include "support/Eingabe.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {
StartupHooks closeAtOnce()
{
    StartupHooks h;
    h.runLoop = [] {
        ASSERT_NE(Form1, nullptr);
        HauptfensterSchliessen();
    };
    return h;
}

QProcessEnvironment offscreen()
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// What the program printed so far, for a failure message; a program still running is ended.
std::string ausgabe(QProcess& p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(30000);
    }
    return "program output:\n" + (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
}

// Where a signal stands for the process, as /proc shows it.
struct Signalstand {
    bool gelesen = false;    // false: the process is gone
    bool gehalten = false;   // blocked by its main thread
    bool wartet = false;     // sent to the process and not yet delivered
    bool gefangen = false;   // a handler is installed
};

Signalstand signalstand(qint64 pid, int sig)
{
    Signalstand s;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    auto bit = [&](const char* feld) {
        const std::size_t n = std::char_traits<char>::length(feld);
        return line.compare(0, n, feld) == 0 && (std::stoull(line.substr(n), nullptr, 16) >> (sig - 1)) & 1;
    };
    while (std::getline(status, line)) {
        s.gelesen = true;
        s.gehalten |= bit("SigBlk:");
        s.wartet |= bit("ShdPnd:");
        s.gefangen |= bit("SigCgt:");
    }
    return s;
}

// True once the process catches the signal (its handler is installed), within a generous deadline.
bool waitForHandler(qint64 pid, int sig)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (signalstand(pid, sig).gefangen) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void beideSignale(int wie)
{
    sigset_t beide;
    sigemptyset(&beide);
    sigaddset(&beide, SIGTERM);
    sigaddset(&beide, SIGINT);
    sigprocmask(wie, &beide, nullptr);
}

int64_t clubCount(const char* sql)
{
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2("Pelk32.db", &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

std::vector<std::string> clubTables()
{
    sqlite3* db = nullptr;
    std::vector<std::string> t;
    if (sqlite3_open_v2("Pelk32.db", &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) t.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return t;
}
}

TEST(Startup, FirstStartInEmptyDirectoryCreatesDatabasesAndConfiguration)
{
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(RunPelkora(*qApp, closeAtOnce()), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(std::filesystem::exists("Korvelhaus.db"));
    EXPECT_EQ(clubTables().size(), 8u);
    ASSERT_TRUE(std::filesystem::exists("Pelkora.kfg"));
    EXPECT_EQ(std::filesystem::file_size("Pelkora.kfg"), 897u);
    EXPECT_FALSE(VereinDb.IsOpen());
    EXPECT_FALSE(WklDb.IsOpen());
    EXPECT_EQ(Form1, nullptr);
}

TEST(Startup, StoredColourZeroForRingTenBringsBackAllDefaultColours)
{
    ScriptedMessageBoxes boxes;
    RunPelkora(*qApp, closeAtOnce());
    std::string b = ReadFileBytes("Pelkora.kfg");
    for (int i = 825; i < 873; ++i) b[std::size_t(i)] = 0;
    WriteFileBytes("Pelkora.kfg", b);
    RunPelkora(*qApp, closeAtOnce());
    EXPECT_EQ(Konfigdaten.Ringfarben[0], 0x40FF00);
    EXPECT_EQ(Konfigdaten.Ringfarben[9], 0x0080FF);
    EXPECT_EQ(Konfigdaten.Ringfarben[10], 0x008080);
    EXPECT_EQ(Konfigdaten.FarbeUebrigeSchuesse, 0x0CE557);
}

TEST(Startup, ExceptionDuringStartupIsShownAndShutdownStillRuns)
{
    for (int failingStep : {1, 5, 8}) {
        ScriptedMessageBoxes boxes;
        std::vector<std::string> order;
        StartupHooks h = closeAtOnce();
        h.afterStep = [&](int s) {
            if (s == failingStep) throw std::runtime_error("Schritt kaputt");
        };
        h.onShutdown = [&](const char* s) {
            order.push_back(s);
            // the leader database closes first, while the club database is still open
            if (order.back() == "WklDb") {
                EXPECT_TRUE(VereinDb.IsOpen() || failingStep < 2);
            }
        };
        EXPECT_EQ(RunPelkora(*qApp, h), 0) << failingStep;
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.str(), "Schritt kaputt");
        EXPECT_EQ(order, (std::vector<std::string>{"Konfiguration", "WklDb", "VereinDb"}));
        EXPECT_FALSE(WklDb.IsOpen());
        EXPECT_FALSE(VereinDb.IsOpen());
    }
}

TEST(Startup, FailureBeforeTheConfigurationWasLoadedNeverOverwritesIt)
{
    ScriptedMessageBoxes boxes;
    RunPelkora(*qApp, closeAtOnce());
    const std::string good = ReadFileBytes("Pelkora.kfg");
    StartupHooks h = closeAtOnce();
    h.afterStep = [](int s) {
        if (s == 2) throw std::runtime_error("kaputt");
    };
    RunPelkora(*qApp, h);
    EXPECT_EQ(ReadFileBytes("Pelkora.kfg"), good);
}

TEST(Startup, TerminationSignalRunsTheNormalShutdown)
{
    for (int sig : {SIGTERM, SIGINT}) {
        std::filesystem::remove("Pelkora.kfg");
        std::filesystem::remove("Korvelhaus.db");
        QProcess p;
        p.setProcessEnvironment(offscreen());
        p.start(PELK_PROGRAM, {});
        ASSERT_TRUE(p.waitForStarted(60000)) << p.errorString().toStdString();
        ASSERT_TRUE(waitForHandler(p.processId(), sig)) << ausgabe(p);
        // The leader database is opened after the configuration was loaded or defaulted.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists("Korvelhaus.db") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(std::filesystem::exists("Korvelhaus.db")) << ausgabe(p);
        ::kill(static_cast<pid_t>(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(60000)) << ausgabe(p);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(std::filesystem::exists("Pelk32.db"));
        EXPECT_TRUE(std::filesystem::exists("Korvelhaus.db"));
        ASSERT_TRUE(std::filesystem::exists("Pelkora.kfg"));
        EXPECT_EQ(std::filesystem::file_size("Pelkora.kfg"), 897u);
    }
}

// Started as a user starts it (nothing held back, default actions), the starter holds both signals
// back while the program loads its libraries: a signal in that time ends the program normally as soon
// as it can serve it, before any file is touched.
TEST(Startup, TerminationSignalWhileTheProgramLoadsEndsItNormallyWithoutWritingAFile)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        bool gehalten = false;
        // A busy machine may load the program before the test looks: then it tries again.
        for (int versuch = 0; versuch < 10 && !gehalten; ++versuch) {
            QProcess p;
            p.setProcessEnvironment(offscreen());
            p.setChildProcessModifier([] {
                beideSignale(SIG_UNBLOCK);
                signal(SIGTERM, SIG_DFL);
                signal(SIGINT, SIG_DFL);
            });
            p.start(PELK_PROGRAM, {});
            ASSERT_TRUE(p.waitForStarted(60000)) << p.errorString().toStdString();
            const qint64 pid = p.processId();
            Signalstand s;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            do {
                s = signalstand(pid, sig);
                std::this_thread::yield();
            } while (s.gelesen && !s.gehalten && !s.gefangen && std::chrono::steady_clock::now() < deadline);
            ASSERT_TRUE(s.gelesen) << ausgabe(p);
            if (s.gehalten) {
                ::kill(static_cast<pid_t>(pid), sig);
                // Still waiting: the program had not yet unblocked it, so its handler alone serves it.
                gehalten = signalstand(pid, sig).wartet;
            }
            if (!gehalten) {
                p.kill();
                p.waitForFinished(60000);
                for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
                continue;
            }
            ASSERT_TRUE(p.waitForFinished(60000)) << ausgabe(p);
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << ausgabe(p);
            EXPECT_EQ(p.exitCode(), 0);
            EXPECT_TRUE(std::filesystem::is_empty(".")) << "a file was written";
        }
        EXPECT_TRUE(gehalten) << "the starter never held the signal back while the program loaded";
    }
}

// Without the pipe that wakes its loop the program cannot serve the signals: they keep their
// default action and end it, also one that came while the starter held it back.
TEST(Startup, WithoutTheWakeUpPipeATerminationSignalStillEndsTheProgram)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Sent while the starter held it back: pending when the program starts.
            beideSignale(SIG_BLOCK);
            ::raise(sig);
            scheitertMit(__NR_pipe2, EMFILE);
            char* argv[] = {const_cast<char*>(PELK_PROGRAM), nullptr};
            execv(PELK_PROGRAM, argv);
            _exit(127);
        }
        int status = 0;
        pid_t fertig = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((fertig = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fertig == 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program ran on with the signal held back";
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_TRUE(std::filesystem::is_empty(".")) << "a file was written";
    }
}

// The handler may interrupt code that is about to read errno; its own write to the pipe can fail
// (a full pipe, a closed one).
TEST(Startup, TheSignalHandlerLeavesErrnoAsItWas)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstallTerminationHandler();
        for (int fd = 3; fd < 4096; ++fd) ::close(fd);
        errno = EINTR;
        ::raise(SIGTERM);
        _exit(errno == EINTR ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(Startup, TerminationSignalDuringStartupStopsAtTheNextStep)
{
    InstallTerminationHandler();
    ScriptedMessageBoxes boxes;
    StartupHooks h;
    bool loopRan = false;
    h.runLoop = [&] { loopRan = true; };
    h.afterStep = [](int s) {
        if (s == 4) ::raise(SIGTERM);
    };
    EXPECT_EQ(RunPelkora(*qApp, h), 0);
    EXPECT_FALSE(loopRan);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(std::filesystem::file_size("Pelkora.kfg"), 897u);
    EXPECT_FALSE(VereinDb.IsOpen());

    // The request was served: the next run goes through to its loop.
    h.afterStep = {};
    h.runLoop = [&] {
        loopRan = true;
        HauptfensterSchliessen();
    };
    RunPelkora(*qApp, h);
    EXPECT_TRUE(loopRan);
}

TEST(Startup, AFirstStartEndedRightAfterCreatingTheClubDatabaseLeavesOneTheNextStartTakes)
{
    InstallTerminationHandler();
    ScriptedMessageBoxes boxes;
    StartupHooks h;
    h.afterStep = [](int s) {
        if (s == 2) ::raise(SIGTERM);
    };
    h.runLoop = [] { ADD_FAILURE() << "the loop ran"; };
    RunPelkora(*qApp, h);
    ASSERT_TRUE(std::filesystem::exists("Pelk32.db"));
    EXPECT_GT(std::filesystem::file_size("Pelk32.db"), 0u);

    RunPelkora(*qApp, closeAtOnce());
    EXPECT_TRUE(boxes.Shown().empty()) << testing::PrintToString(boxes.Texts());
    EXPECT_EQ(clubTables().size(), 8u);
}

TEST(Startup, TerminationSignalEndsAStartupHeldByALockedClubDatabase)
{
    // Another program holds Pelk32.db: every write waits for the lock and fails into an error box.
    sqlite3* sperre = nullptr;
    ASSERT_EQ(sqlite3_open("Pelk32.db", &sperre), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(sperre, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    QProcess p;
    p.setProcessEnvironment(offscreen());
    p.start(PELK_PROGRAM, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(waitForHandler(p.processId(), SIGTERM));
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    // One signal ends it, whichever step it reaches, without waiting out the lock or a box.
    EXPECT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 0);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    sqlite3_close(sperre);
}

TEST(Startup, DeletedClubDatabaseWithAKeptConfigurationGetsTablesAndDefaultRows)
{
    ScriptedMessageBoxes boxes;
    RunPelkora(*qApp, closeAtOnce());
    ASSERT_TRUE(std::filesystem::exists("Pelkora.kfg"));
    std::filesystem::remove("Pelk32.db");
    RunPelkora(*qApp, closeAtOnce());
    EXPECT_EQ(clubTables().size(), 8u);
    EXPECT_EQ(clubCount("SELECT COUNT(*) FROM Disznamen;"), 2);
    EXPECT_EQ(clubCount("SELECT COUNT(*) FROM Wettkampfleiter;"), 1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(Startup, SecondCopyInTheSameFolderIsRefused)
{
    ScriptedMessageBoxes boxes;
    RunPelkora(*qApp, closeAtOnce());
    const std::string kfg = ReadFileBytes("Pelkora.kfg");
    {
        // The first copy holds the folder's lock (another open file, as another process would).
        const int fd = ::open("Pelkora.lock", O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        std::filesystem::remove("Pelk32.db");
        bool loopRan = false;
        StartupHooks h;
        h.runLoop = [&] { loopRan = true; };
        EXPECT_EQ(RunPelkora(*qApp, h), 0);
        EXPECT_FALSE(loopRan);
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{Ansi(
                                     "Das Programm läuft in diesem Ordner bereits.\nBitte zum bereits geöffneten "
                                     "Programmfenster wechseln oder das Programm dort zuerst beenden und dann neu "
                                     "starten.")}));
        EXPECT_FALSE(std::filesystem::exists("Pelk32.db"));
        EXPECT_EQ(ReadFileBytes("Pelkora.kfg"), kfg);
        ::close(fd);
    }
    // Once the first copy has ended, the folder is free again.
    boxes.Clear();
    RunPelkora(*qApp, closeAtOnce());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(std::filesystem::exists("Pelk32.db"));
}

TEST(Startup, FilesLeftByACrashAreRemovedAtStart)
{
    ScriptedMessageBoxes boxes;
    const std::vector<std::string> reste = {"Korvelhaus.db.neu", "Korvelhaus.db.neu-journal", "tempdat.rid",
                                            TemporaryPathFor("Pelkora.kfg", "a1B2c3")};
    for (const auto& r : reste) WriteFileBytes(r, std::string(1000, 'x'));
    WriteFileBytes("Korvelhaus.db.neu.txt", "des Benutzers");
    RunPelkora(*qApp, closeAtOnce());
    for (const auto& r : reste) EXPECT_FALSE(std::filesystem::exists(r)) << r;
    EXPECT_TRUE(std::filesystem::exists("Korvelhaus.db.neu.txt"));
}

// The mail program has long read an HTML mail's draft after a day: those go at start, nothing else.
TEST(Startup, MailDraftsOlderThanADayAreRemovedAtStart)
{
    namespace fs = std::filesystem;
    const fs::path ordner = MailEntwurfOrdner().toStdString();
    fs::create_directories(ordner);
    const auto jetzt = fs::file_time_type::clock::now();
    const struct {
        const char* name;
        std::chrono::hours alter;
        bool weg;
    } dateien[] = {
        {"Ergebnismeldung-a1B2c3.eml", std::chrono::hours(25), true},
        {"Ergebnismeldung-d4E5f6.eml", std::chrono::hours(23), false},
        {"Ergebnismeldung.txt", std::chrono::hours(48), false},
    };
    for (const auto& d : dateien) {
        WriteFileBytes((ordner / d.name).string(), "x");
        fs::last_write_time(ordner / d.name, jetzt - d.alter);
    }
    ScriptedMessageBoxes boxes;
    RunPelkora(*qApp, closeAtOnce());
    for (const auto& d : dateien) EXPECT_EQ(fs::exists(ordner / d.name), !d.weg) << d.name;
}

TEST(Startup, UnreadableConfigurationIsKeptAsAltBeforeTheDefaultsAreWritten)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another version", std::string("Stammdaten f\xfcr Pelk32 Version0307 von Tarvik") + std::string(850, '\0')},
        {"a foreign file", "Einkaufsliste: Brot, Milch\n"},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        std::filesystem::remove("Pelkora.kfg.alt");
        WriteFileBytes("Pelkora.kfg", c.bytes);
        RunPelkora(*qApp, closeAtOnce());
        ASSERT_TRUE(std::filesystem::exists("Pelkora.kfg.alt"));
        EXPECT_EQ(ReadFileBytes("Pelkora.kfg.alt"), c.bytes);
        EXPECT_EQ(std::filesystem::file_size("Pelkora.kfg"), 897u);
    }
    // A good configuration is loaded and stays where it is.
    std::filesystem::remove("Pelkora.kfg.alt");
    RunPelkora(*qApp, closeAtOnce());
    EXPECT_FALSE(std::filesystem::exists("Pelkora.kfg.alt"));
}

TEST(Startup, EveryUnreadableConfigurationIsKeptNoneReplacesAnEarlierOne)
{
    ScriptedMessageBoxes boxes;
    const std::vector<std::pair<std::string, std::string>> folge = {
        {"Pelkora.kfg.alt", "erste unlesbare"}, {"Pelkora.kfg.alt2", "zweite unlesbare"}, {"Pelkora.kfg.alt3", ""}};
    for (const auto& [alt, bytes] : folge) {
        WriteFileBytes("Pelkora.kfg", bytes);
        RunPelkora(*qApp, closeAtOnce());
    }
    for (const auto& [alt, bytes] : folge) {
        ASSERT_TRUE(std::filesystem::exists(alt)) << alt;
        EXPECT_EQ(ReadFileBytes(alt), bytes) << alt;
    }
    EXPECT_EQ(std::filesystem::file_size("Pelkora.kfg"), 897u);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Ending the program with the results window open closes that window as the user would: a value
// still being typed is stored, and the display choices of the discipline stay as they were.
TEST(Startup, EndingWithTheResultsWindowOpenKeepsTheTypedValueAndTheDisplayChoices)
{
    InstallTerminationHandler();
    const struct {
        const char* name;
        bool signal;        // else the main window is closed
        bool hauptfenster;  // the user went to the main window first
    } faelle[] = {
        {"main window closed from the results window", false, false},
        {"main window closed after going to it", false, true},
        {"termination signal", true, false},
        {"termination signal after going to the main window", true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const char* datei : {"Pelk32.db", "Korvelhaus.db", "Pelkora.kfg"}) std::filesystem::remove(datei);
        ScriptedMessageBoxes boxes;
        StartupHooks h;
        h.runLoop = [&] {
            VereinDb.Exec("UPDATE Disznamen SET AnzSerien = 1, Zehntelflag = 0, ShowNameFlag = 1, ShowScheibeFlag = 1 "
                          "WHERE Nr = 0;");
            InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
            InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
            Intdat.AktMannschaftIndex = 0;
            Intdat.AktStreifenIndex = 0;
            Konfigdaten.MaschTyp = 0;
            Konfigdaten.ComNr = "pts/999999";  // no machine: the window says so and takes typed values
            Form1->ActionErgebnisseExecute();
            QLineEdit* feld = ErgRingeDlg->RingEdits[0];
            ASSERT_TRUE(WartenMitEreignissen([&] { return feld->hasFocus(); }));
            Tippen(feld, "7");
            if (f.hauptfenster) {
                Form1->activateWindow();
                ASSERT_TRUE(WartenMitEreignissen([] { return Form1->isActiveWindow(); }));
            }
            if (f.signal) ::raise(SIGTERM);
            else Form1->close();
            QApplication::exec();
        };
        EXPECT_EQ(RunPelkora(*qApp, h), 0);
        EXPECT_EQ(clubCount("SELECT Ringwert FROM Schuss WHERE Tindex = 5 AND Streifennr = '12' AND Ergnr = 0;"), 7);
        EXPECT_EQ(clubCount("SELECT ShowNameFlag * 10 + ShowScheibeFlag FROM Disznamen WHERE Nr = 0;"), 11);
    }
}
