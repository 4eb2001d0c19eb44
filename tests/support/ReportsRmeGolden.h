#pragma once
// Expected bytes of a result report file, written straight from the file's layout table and
// independent of the program's writer, so that a test catches a wrong offset or width there.
#include <string>
#include <vector>

struct GoldenRmeEntry {
    std::string passnr, name, streifen, ergebnis;  // texts as they must stand in the entry
    std::string teiler = {};                       // best Teiler text, empty for none
};

struct GoldenRme {
    int tag = 1, monat = 1, jahr = 2000, stunde = 0, minute = 0;  // time of writing
    std::string verein, saison, heimname, gastname;               // CP1252
    std::string wettkampfcode, staerke, disz, mkl, dg, paar, heimkennung, gastkennung, heimsumme, gastsumme;
    bool teiler = false;
    std::vector<GoldenRmeEntry> heim, gast;  // up to 15 each
};

// The signature and the key constant the leader's program expects.
extern const char* const kGoldenRmeKennung;
constexpr int kGoldenRmeSchluessel = 73;

std::string BuildGoldenRme(const GoldenRme& g);
