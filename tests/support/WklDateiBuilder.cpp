/*
 * Builds test copies of the leader's data file: an SQLite image made through a scratch database,
 * with a settings block in front. BuildWklImage creates the schema's tables, leaving out or
 * replacing the ones the WklBild names, runs its SQL and returns the file's bytes. StandardWklBild
 * supplies a small data set, and BuildWklDatei puts the block with its texts at fixed offsets in
 * front of an image.
 */
#include "WklDateiBuilder.h"

#include "support/Fixtures.h"
#include "app/Schema.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
void exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // Failures go to the running test but do not stop the build, so one bad statement still
        // yields an image.
        ADD_FAILURE() << sql << ": " << (err ? err : "?");
        sqlite3_free(err);
    }
}

void putText(std::string& buf, std::size_t offset, const std::string& text)
{
    // The caller must keep offset plus text.size() within buf.
    std::memcpy(buf.data() + offset, text.data(), text.size());
}
}

std::string BuildWklImage(const WklBild& bild)
{
    const char* name = "wkl_bild_builder.db";
    // A file left by an earlier run is removed first so the image starts empty; the scratch file
    // lies in the working directory.
    std::remove(name);
    sqlite3* db = nullptr;
    sqlite3_open(name, &db);
    exec(db, "BEGIN;");
    for (const auto& t : WklTabellen()) {
        if (bild.ohneTabellen.count(t.name)) continue;
        std::string create = CreateTableText(t);
        // A replacement text for the table wins over the schema's; with several for one table, the
        // last one applies.
        for (const auto& [tab, text] : bild.andereTabellen)
            if (tab == t.name) create = text;
        exec(db, create);
    }
    for (const auto& s : bild.sql) exec(db, s);
    exec(db, "COMMIT;");
    sqlite3_close(db);
    std::string bytes = ReadFileBytes(name);
    std::remove(name);
    return bytes;
}

WklBild StandardWklBild(const std::string& saison)
{
    WklBild b;
    // Most rows use the given season; one Disznamen row keeps 1999/2000, so data of another season
    // is present too.
    const std::string s = "'" + saison + "'";
    b.sql = {
        "INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (1, '" + Ansi("Luftpistole Aufl\xc3\xa4ge") +
            "', '1999/2000', 2);",
        "INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (0, '" + Ansi("Luftgewehr Sch\xc3\xbcler") +
            "', " + s + ", 1);",
        "INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (3, 'Kleinkaliber', " + s + ", 1);",
        "INSERT INTO Wettkampfleiter VALUES (1, '" + Ansi("J\xc3\xbcrgen M\xc3\xbcller") + "', '" +
            Ansi("Hauptstra\xc3\x9f" "e 5") + "', '01234', '" + Ansi("G\xc3\xb6rlitz") +
            "', '03581 1234', NULL, 'mueller@bezirk.example');",
        "INSERT INTO Wettkampfleiter VALUES (2, '" + Ansi("Anna Wei\xc3\x9f") + "', 'Am Anger 2', '80331', '" +
            Ansi("M\xc3\xbcnchen") + "', '', '', 'weiss@bezirk.example');",
        "INSERT INTO Vereine_gau VALUES (1, '" + Ansi("SV Tell Gro\xc3\x9f" "dorf") + "');",
        "INSERT INTO Vereine_gau VALUES (2, 'SG Kleinau');",
        "INSERT INTO Schuetzen VALUES (1001, 1, '" + Ansi("B\xc3\xa4r, Uwe") + "', '01.02.1970', 'm', 'J', 0, 0);",
        "INSERT INTO Schuetzen VALUES (1002, 2, '" + Ansi("\xc3\x96zt\xc3\xbcrk, Ay\xc5\x9f" "e") +
            "', '03.04.1990', 'w', 'J', 0, 0);",
        "INSERT INTO Mschklassen (Nr, Klname, AnzahlTermine, Disznr) VALUES (0, 'Gauliga', 5, 0);",
        "INSERT INTO Gegner VALUES (0, 0, 0, 1, 1, 2, 1);",
    };
    return b;
}

std::string ScrambleFtpZugang(const std::string& klartext)
{
    std::string s = klartext;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned b = static_cast<unsigned char>(s[i]);
        if (b == 0) continue;
        // The shift depends only on position; zero bytes stay and other bytes map within 1..255.
        // For i = 0, k = 43, so 'A' (65) becomes (64 + 43) % 255 + 1 = 108.
        const unsigned k = (0x2B + 7 * static_cast<unsigned>(i)) % 255;
        s[i] = static_cast<char>((b - 1 + k) % 255 + 1);
    }
    return s;
}

std::string BuildWklDatei(const WklDateiTexte& t, const std::string& image)
{
    std::string buf(2368, '\0');
    putText(buf, 0, t.kopf.empty() ? Ansi("KVHD-Daten f\xc3\xbcr Korvelhaus Version0705 von Tarvik") : t.kopf);
    // The rest of the block holds settings of the leader's program that this program ignores.
    for (std::size_t i = 60; i < 2368; i += 97) buf[i + 7] = char(0x5A);
    // Each text carries its own 0 end; field offsets count from 60.
    putText(buf, 60 + 60, t.gauname + '\0');
    putText(buf, 60 + 950, t.datenstand + '\0');
    putText(buf, 60 + 1574, ScrambleFtpZugang(t.ftpKlartext) + '\0');
    return buf + image;
}
