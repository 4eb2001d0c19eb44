#pragma once
// Fresh globals and both databases in the test's working directory.
#include "data/Database.h"

#include <cstdint>
#include <string>

// A serial port that no device of this machine has, short enough for the configuration. The
// default "COM1" is a real port on many machines (/dev/ttyS0): a window that opened it would talk
// to that device, and its silence would raise a box.
inline constexpr const char* kFehlenderPort = "ttyFEHLT";

struct TestDatabases {
    // InitIntdat, default configuration (its port kFehlenderPort), club database prepared, leader
    // tables created empty.
    TestDatabases();
    ~TestDatabases();  // closes both connections
};

struct TestShooter {
    int heimflag;      // 1 home, 0 guest
    int64_t passnr;
    std::string name;  // CP1252
    std::string streifen;
    int ergnr;         // row in the team (0..14)
    int ergsumme = 0, ergsumme_z = 0;
};

// Inserts a Mannschaft row (by hand: class index -1) and returns its Tindex.
int InsertTestMannschaft(int tindex, int disz, const std::string& heim, const std::string& gast,
                         int mschstaerke = 4, int sortflag = 0, int mklindex = -1);
void InsertTestErgebnis(int tindex, const TestShooter& s);
