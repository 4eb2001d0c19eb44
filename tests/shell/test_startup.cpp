#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "shell/Startup.h"
#include "support/Fixtures.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {
StartupHooks closeAtOnce()
{
    StartupHooks h;
    h.runLoop = [] {
        ASSERT_NE(Form1, nullptr);
        Form1->close();
    };
    return h;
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
        QProcess p;
        p.setProcessEnvironment([] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            return env;
        }());
        p.start(PELK_PROGRAM, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The club database exists once start-up has begun; give the loop a moment to run.
        for (int i = 0; i < 100 && !std::filesystem::exists("Korvelhaus.db"); ++i) QThread::msleep(50);
        QThread::msleep(300);
        ::kill(static_cast<pid_t>(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(std::filesystem::exists("Pelk32.db"));
        EXPECT_TRUE(std::filesystem::exists("Korvelhaus.db"));
        ASSERT_TRUE(std::filesystem::exists("Pelkora.kfg"));
        EXPECT_EQ(std::filesystem::file_size("Pelkora.kfg"), 897u);
    }
}
