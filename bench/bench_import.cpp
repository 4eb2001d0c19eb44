// Import of a participant file with 2,000 clubs and 50,000 shooters against the floor of copying
// the same bytes. Runs in a temporary directory; prints milliseconds.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "app/Schema.h"
#include "app/WklDatei.h"
#include "data/Database.h"
#include "data/Import.h"
#include "data/Pflege.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Fractional milliseconds, so copies shorter than a millisecond still show.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The leader's image: 2,000 clubs, 50,000 shooters, a few disciplines, classes and pairings.
std::string buildImage()
{
    // The image is built in the temporary working directory; removing a leftover first makes it
    // start from an empty database.
    const char* name = "bild.db";
    std::remove(name);
    sqlite3* db = nullptr;
    sqlite3_open(name, &db);
    exec(db, "BEGIN;");
    // Tables come from the same schema list and CREATE TABLE text generator that InitIntdat uses
    // for the Wkl database.
    for (const auto& t : WklTabellen()) exec(db, CreateTableText(t).c_str());
    // Prepares the statement once, then for each of n rows lets bind set the parameters, steps and
    // resets it. All rows fall inside the one BEGIN…COMMIT, so the build pays for a single commit.
    auto run = [&](const char* sql, auto bind, int n) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        for (int i = 0; i < n; ++i) {
            bind(st, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    run("INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (?, ?, '2026/2027', 1);",
        [](sqlite3_stmt* st, int i) {
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, ("Disziplin " + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        }, 4);
    run("INSERT INTO Wettkampfleiter VALUES (?, 'Leiter', 'Weg 1', '12345', 'Ort', '', '', 'wkl@example');",
        [](sqlite3_stmt* st, int i) { sqlite3_bind_int(st, 1, i + 1); }, 4);
    run("INSERT INTO Vereine_gau VALUES (?, ?);", [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, ("Sch\xfctzenverein Nummer " + std::to_string(i + 1)).c_str(), -1, SQLITE_TRANSIENT);
    }, 2000);
    // Shooter i gets number 100000 + i and club i % 2000 + 1, so each of the 2,000 clubs has 25 of
    // the 50,000 shooters.
    run("INSERT INTO Schuetzen VALUES (?, ?, ?, '01.02.1975', 'm', 'J', 0, 0);", [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, 100000 + i);
        sqlite3_bind_int(st, 2, i % 2000 + 1);
        sqlite3_bind_text(st, 3, ("M\xfcller-L\xfc" "denscheid, Hans " + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
    }, 50000);
    // The first column is i / 10 and the second i % 10: 200 values with ten rows each over 2,000
    // rows.
    run("INSERT INTO Msch_in_klassen VALUES (?, ?, 0, ?, 1);", [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i / 10);
        sqlite3_bind_int(st, 2, i % 10);
        sqlite3_bind_int(st, 3, i + 1);
    }, 2000);
    exec(db, "COMMIT;");
    sqlite3_close(db);
    // The file is read after close, so it is complete; then the file is removed and only the bytes
    // remain.
    std::string bytes = readAll(name);
    std::remove(name);
    return bytes;
}

// The floor: the same bytes written into a new file, once plain and once flushed to disk.
double copyBytes(const std::string& bytes, bool sync)
{
    const auto t0 = Clock::now();
    // Timed from open through close, including the fsync when asked; the removal afterwards is not
    // timed.
    const int fd = ::open("kopie.db", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (sync) ::fsync(fd);
    ::close(fd);
    const double t = ms(Clock::now() - t0);
    std::remove("kopie.db");
    return t;
}

// The integrity check of the image alone, the part of the import that reads every page.
double integrityCheck(const std::string& bytes)
{
    {
        // Written and closed before timing starts, so only the check itself is measured.
        std::ofstream f("pruef.db", std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    sqlite3* db = nullptr;
    sqlite3_open("pruef.db", &db);
    const auto t0 = Clock::now();
    // The check's result rows are not read; only its duration counts.
    exec(db, "PRAGMA integrity_check;");
    const double t = ms(Clock::now() - t0);
    sqlite3_close(db);
    std::remove("pruef.db");
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Middle element after sorting; with the 7 runs used here that is index 3, the fourth
    // smallest.
    return v[v.size() / 2];
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::filesystem::current_path(dir.path().toStdString());
    InitIntdat();
    SetDefaultKonfiguration();
    VereinDb.Open(Intdat.VereinDbPfad);
    PrepareVereinDb();
    WklDb.Open(Intdat.WklDbPfad, true);
    RecreateWklTabellen();

    const std::string image = buildImage();
    // The file is a header of ImageOffset bytes that starts with the signature text and is padded
    // with zero bytes, followed by the database image.
    std::string datei(wkldatei::ImageOffset, '\0');
    std::copy(Intdat.WklDateikennung.str().begin(), Intdat.WklDateikennung.str().end(), datei.begin());
    datei += image;
    {
        std::ofstream f("Bezirk.daz", std::ios::binary);
        f.write(datei.data(), static_cast<std::streamsize>(datei.size()));
    }

    // An odd count gives a true middle element for the median.
    const int runs = 7;
    std::vector<double> imp, copy, copySync, check;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        // Every run imports the same file; a result other than 1 stops the program before anything
        // is printed.
        const int ok = ImportWklDaten("Bezirk.daz");
        imp.push_back(ms(Clock::now() - t0));
        if (ok != 1) {
            std::fprintf(stderr, "Import fehlgeschlagen\n");
            return 1;
        }
        // The floors run right after each import, so all four figures of a run see the same
        // machine state.
        copy.push_back(copyBytes(image, false));
        copySync.push_back(copyBytes(image, true));
        check.push_back(integrityCheck(image));
    }
    std::printf("participant file: %zu bytes (image %zu bytes), 2000 clubs, 50000 shooters, median of %d runs\n",
                datei.size(), image.size(), runs);
    std::printf("import:                 %8.2f ms\n", median(imp));
    std::printf("copy (floor):           %8.2f ms\n", median(copy));
    std::printf("copy with fsync:        %8.2f ms\n", median(copySync));
    std::printf("integrity check alone:  %8.2f ms\n", median(check));
    // Both ratios divide medians, not per-run figures.
    std::printf("import / floor:         %8.1f x\n", median(imp) / median(copy));
    // A durable import cannot beat a durable copy of the same bytes.
    std::printf("import / copy w. fsync: %8.1f x (goal: within 3x)\n", median(imp) / median(copySync));
    WklDb.Close();
    VereinDb.Close();
    return 0;
}
