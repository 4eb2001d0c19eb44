#pragma once
// Builds the competition leader's participant file from its layout, independently of the import:
// header text at 0, the 2308-byte settings block at 60, a real SQLite image from 2368.
#include <set>
#include <string>
#include <vector>

struct WklBild {
    // Leader tables left out of the image, and replacement CREATE texts (table name -> text).
    std::set<std::string> ohneTabellen;
    std::vector<std::pair<std::string, std::string>> andereTabellen;
    // Statements run after the tables are created (rows); texts in CP1252.
    std::vector<std::string> sql;
};

// The bytes of an SQLite database file holding the leader's tables as described.
std::string BuildWklImage(const WklBild& bild);
// A few rows in every table the import reads: disciplines 0, 1 and 3, leaders 1 and 2 (one with
// a postcode "01234"), clubs and shooters with umlauts.
WklBild StandardWklBild(const std::string& saison = "2026/2027");

struct WklDateiTexte {
    std::string kopf;        // header text; empty: the one of the leader's program
    std::string gauname;     // CP1252
    std::string datenstand;
    std::string ftpKlartext; // unscrambled upload access text; scrambled by the builder
};
std::string BuildWklDatei(const WklDateiTexte& t, const std::string& image);

// The leader's side of the upload access scramble.
std::string ScrambleFtpZugang(const std::string& klartext);
