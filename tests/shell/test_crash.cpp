// What a crash leaves behind is settled at the next start: an interrupted import and the
// temporary files of the files the program replaces.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Import.h"
#include "platform/SafeFile.h"
#include "shell/Startup.h"
#include "Hauptfenster.h"
#include "support/Fixtures.h"
#include "support/WklDateiBuilder.h"
#include "ui/Form1.h"

#include <QApplication>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A start whose message loop runs `tun` and closes the main window.
StartupHooks startMit(std::function<void()> tun = {})
{
    StartupHooks h;
    h.runLoop = [tun] {
        if (tun) tun();
        ASSERT_NE(Form1, nullptr);
        HauptfensterSchliessen();
    };
    return h;
}

std::string dbText(const char* datei, const char* sql)
{
    sqlite3* db = nullptr;
    std::string text = "(nicht lesbar)";
    if (sqlite3_open_v2(datei, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
}

// What an import changes: the leader database, a club row and the configuration file.
struct Stand {
    std::string leiterSaison, vereinSaison, gauname, saison, datenstand;
    bool operator==(const Stand&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Stand& s)
{
    return os << "{Korvelhaus.db " << s.leiterSaison << ", Pelk32.db " << s.vereinSaison << ", Pelkora.kfg " << s.gauname
              << " / " << s.saison << " / " << s.datenstand << "}";
}

Stand stand()
{
    Stand s;
    s.leiterSaison = dbText("Korvelhaus.db", "SELECT Saisonname FROM Disznamen WHERE Nr = 0;");
    s.vereinSaison = dbText("Pelk32.db", "SELECT Saisonname FROM Disznamen WHERE Nr = 0;");
    const std::string b = ReadFileBytes("Pelkora.kfg");
    const _stammdaten k = ParseKonfig(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    s.gauname = k.Gauname;
    s.saison = k.Saisonname;
    s.datenstand = k.Datenstand;
    return s;
}

const Stand kAlt{"2026/2027", "2026/2027", "Bezirk Alt", "2026/2027", "01.09.2026"};
const Stand kNeu{"2030/2031", "2030/2031", "Bezirk Neu", "2030/2031", "02.10.2026"};

std::string datei(const char* gau, const char* datenstand, const char* saison)
{
    WklDateiTexte t;
    t.gauname = gau;
    t.datenstand = datenstand;
    return BuildWklDatei(t, BuildWklImage(StandardWklBild(saison)));
}

constexpr int kGestoppt = 42;

// The old data imported by the program; the new file ready.
void altImportiert()
{
    WriteFileBytes("alt.daz", datei("Bezirk Alt", "01.09.2026", "2026/2027"));
    WriteFileBytes("neu.daz", datei("Bezirk Neu", "02.10.2026", "2030/2031"));
    RunPelkora(*qApp, startMit([] { ASSERT_EQ(ImportWklDaten("alt.daz"), 1); }));
    ASSERT_EQ(stand(), kAlt);
}

// The program of the same folder imports the new file and is stopped hard at the step (0: runs
// to its end). Returns its exit code.
int importiereGestoppt(int schritt)
{
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        InitIntdat();
        VereinDb.Open(Intdat.VereinDbPfad);
        WklDb.Open(Intdat.WklDbPfad, true);
        if (!LoadKonfiguration(ArbeitsPfad(Intdat.Konfigdateiname))) _exit(2);
        SetImportStepHook([schritt](int s) {
            if (s == schritt) _exit(kGestoppt);
        });
        _exit(ImportWklDaten("neu.daz") == 1 ? 0 : 3);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool enthaelt(const AnsiString& text, const char* utf8) { return text.str().find(Ansi(utf8)) != std::string::npos; }
}

// The import stopped hard at one of its steps (0: not stopped).
struct ImportAbbruch {
    const char* name;
    int schritt;
    bool neu;               // expected after the next start: new data (else old)
    bool halbeKonfig = false;  // the new configuration's temporary file lies there half written
};

class ImportKilled : public testing::TestWithParam<ImportAbbruch> {};

TEST_P(ImportKilled, NextStartFindsOldWithOldOrNewWithNew)
{
    const ImportAbbruch& f = GetParam();
    ScriptedMessageBoxes boxes;
    altImportiert();

    ASSERT_EQ(importiereGestoppt(f.schritt), f.schritt ? kGestoppt : 0);
    const std::string halbeKonfig = TemporaryPathFor("Pelkora.kfg.neu", "Ab12Cd");
    if (f.halbeKonfig) WriteFileBytes(halbeKonfig, ReadFileBytes("Pelkora.kfg").substr(0, 400));

    RunPelkora(*qApp, startMit());
    EXPECT_EQ(stand(), f.neu ? kNeu : kAlt);
    EXPECT_TRUE(boxes.Shown().empty());
    for (const std::string& rest : {std::string("Korvelhaus.db.neu"), std::string("Pelkora.kfg.neu"), halbeKonfig})
        EXPECT_FALSE(fs::exists(rest)) << rest;

    // Settled once: a further start changes nothing.
    RunPelkora(*qApp, startMit());
    EXPECT_EQ(stand(), f.neu ? kNeu : kAlt);
}

INSTANTIATE_TEST_SUITE_P(
    AtEveryStep, ImportKilled,
    testing::Values(ImportAbbruch{"ImageChecked", int(ImportSchritt::BildGeprueft), false},
                    ImportAbbruch{"ClubRowsChangedNotCommitted", int(ImportSchritt::VereinsdatenGeschrieben), false},
                    ImportAbbruch{"NewConfigurationHalfWritten", int(ImportSchritt::VereinsdatenGeschrieben), false, true},
                    ImportAbbruch{"NewConfigurationInPlace", int(ImportSchritt::Festgeschrieben), true},
                    ImportAbbruch{"ClubRowsCommitted", int(ImportSchritt::VereinsdatenFestgeschrieben), true},
                    ImportAbbruch{"LeaderDatabaseReplaced", int(ImportSchritt::LeiterdatenErsetzt), true},
                    ImportAbbruch{"NotStopped", 0, true}),
    CaseName());

// Committed, then stopped: the new data wait for the next start.
TEST(InterruptedImport, DamagedNewDataAreToldOnceAndDropped)
{
    ScriptedMessageBoxes boxes;
    altImportiert();
    ASSERT_EQ(importiereGestoppt(int(ImportSchritt::Festgeschrieben)), kGestoppt);
    std::string bild = ReadFileBytes("Korvelhaus.db.neu");
    ASSERT_GT(bild.size(), 8192u);
    std::fill(bild.begin() + 4096, bild.begin() + 8192, char(0xA5));
    WriteFileBytes("Korvelhaus.db.neu", bild);

    RunPelkora(*qApp, startMit());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const MessageBoxRequest& m = boxes.Shown()[0];
    EXPECT_EQ(m.caption, "Fehler");
    EXPECT_EQ(m.flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(enthaelt(m.text, "beschädigt und wurden verworfen")) << m.text.str();
    EXPECT_TRUE(enthaelt(m.text, "erneut einlesen")) << m.text.str();
    EXPECT_EQ(stand(), kAlt);
    for (const char* rest : {"Korvelhaus.db.neu", "Pelkora.kfg.neu"}) EXPECT_FALSE(fs::exists(rest)) << rest;

    boxes.Clear();
    RunPelkora(*qApp, startMit());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(stand(), kAlt);
}

TEST(InterruptedImport, AStepThatFailsAtStartIsToldAndTriedAgainOnRequest)
{
    ScriptedMessageBoxes boxes;
    altImportiert();
    ASSERT_EQ(importiereGestoppt(int(ImportSchritt::Festgeschrieben)), kGestoppt);
    fs::rename("Korvelhaus.db", "beiseite.db");
    fs::create_directories("Korvelhaus.db/inhalt");

    // Answered "Nein": the program ends before its main window, and the import still waits.
    bool gezeigt = false;
    boxes.Answer(IDNO);
    RunPelkora(*qApp, startMit([&] { gezeigt = true; }));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const MessageBoxRequest& m = boxes.Shown()[0];
    EXPECT_EQ(m.flags, unsigned(MB_YESNO | MB_ICONWARNING));
    EXPECT_TRUE(enthaelt(m.text, "Korvelhaus.db\nließ sich nicht ersetzen (an ihrer Stelle steht ein Ordner)"))
        << m.text.str();
    EXPECT_TRUE(enthaelt(m.text, "Erneut versuchen? (Nein beendet das Programm.)")) << m.text.str();
    EXPECT_FALSE(gezeigt);
    EXPECT_TRUE(fs::exists("Korvelhaus.db.neu"));
    // What the shut-down saved went into the waiting configuration, which keeps the new values.
    const std::string b = ReadFileBytes("Pelkora.kfg.neu");
    EXPECT_EQ(ParseKonfig(reinterpret_cast<const unsigned char*>(b.data()), b.size()).Gauname, "Bezirk Neu");

    // The user clears the way and answers "Ja": the import is finished and the program starts.
    int gefragt = 0;
    const MessageBoxHandler vorher = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++gefragt;
        fs::remove_all("Korvelhaus.db");
        return IDYES;
    });
    RunPelkora(*qApp, startMit([&] { gezeigt = true; }));
    SetMessageBoxHandler(vorher);
    EXPECT_EQ(gefragt, 1);
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(stand(), kNeu);
    for (const char* rest : {"Korvelhaus.db.neu", "Pelkora.kfg.neu"}) EXPECT_FALSE(fs::exists(rest)) << rest;
}

TEST(CrashLeftovers, TemporaryFilesOfTheFilesTheProgramWritesGoAtStartAndNothingElse)
{
    ScriptedMessageBoxes boxes;
    RunPelkora(*qApp, startMit());
    for (const char* o : {"Archiv", "ausgabe", "anderswo"}) fs::create_directories(o);
    // The folder a discipline's files were last saved to.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("Pelk32.db", &db), SQLITE_OK);
    const std::string sql = "UPDATE Disznamen SET Ergfilepfad = '" + fs::absolute("ausgabe").string() + "' WHERE Nr = 1;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Ours: the temporary name of each file the program replaces, where a crash can leave it.
    const std::string unsere[] = {
        TemporaryPathFor("SV_A-SV_B.rme", "a1B2c3"),
        TemporaryPathFor("Teilerwertung SV A-SV B.csv", "AbCdEf"),
        TemporaryPathFor("Archiv/SV_A-SV_B.rme", "Zz9900"),
        TemporaryPathFor("ausgabe/Teilerwertung SV A-SV B.csv", "q1W2e3"),
        TemporaryPathFor("ausgabe/SV_A-SV_B.rme", "000000"),
        TemporaryPathFor("Pelkora.kfg", "k0nF1g"),
        TemporaryPathFor("Mannschaftsleiter.txt", "tXt123"),
        TemporaryPathFor("ausgabe/Mannschaftsleiter SchtzenAu.txt", "9zY8xW"),
        TemporaryPathFor("Ergebnisliste SV A-SV B.pdf", "pDf123"),
        TemporaryPathFor("Archiv/print.pdf", "Q1w2E3"),
        TemporaryPathFor("ausgabe/Ergebnisgrafik SV A-SV B.pdf", "zZ0pdf"),
    };
    // The club's own files, also hidden ones named much like a temporary file, and ours of other
    // kinds or in a folder the program never writes to.
    const std::string fremde[] = {
        "SV_A-SV_B.rme",
        "Archiv/SV_A-SV_B.rme",
        ".Meldung.rme.kopie1",
        "Archiv/.SV_A-SV_B.rme.a1B2c3",
        "ausgabe/.Teilerwertung.csv.alt123",
        ".Pelkora.kfg.sicher",
        TemporaryPathFor("SV_A-SV_B.rme", "a1B2c"),
        TemporaryPathFor("SV_A-SV_B.rme", "a1B2c3d"),
        TemporaryPathFor("SV_A-SV_B.rme", "a1-2c3"),
        TemporaryPathFor("Archiv/SV_A-SV_B.RME", "a1B2c3"),
        TemporaryPathFor("notiz.odt", "a1B2c3"),
        TemporaryPathFor(".rme", "a1B2c3"),
        TemporaryPathFor("anderswo/SV_A-SV_B.rme", "a1B2c3"),
        TemporaryPathFor("anderswo/Ergebnisliste.pdf", "a1B2c3"),
        "Ergebnisliste SV A-SV B.pdf",
    };
    for (const auto& p : unsere) WriteFileBytes(p, "x");
    for (const auto& p : fremde) WriteFileBytes(p, "x");
    const std::string ordner = TemporaryPathFor("Archiv/ordner.rme", "a1B2c3");
    const std::string verweis = TemporaryPathFor("verweis.rme", "a1B2c3");
    fs::create_directory(ordner);
    fs::create_symlink("SV_A-SV_B.rme", verweis);

    RunPelkora(*qApp, startMit());
    for (const auto& p : unsere) EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : fremde) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_directory(ordner));
    EXPECT_TRUE(fs::is_symlink(verweis));
    EXPECT_TRUE(boxes.Shown().empty());
}
