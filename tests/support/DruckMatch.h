#pragma once
// A match ready to print: both databases, the club's settings, a competition leader with an
// address, a discipline, a line-up with shooters and their stored shots, and the match sheet
// and print data as the output dialog would hand them to a print.
#include "reports/DruckDaten.h"
#include "reports/MatchSheet.h"
#include "support/TestDatabases.h"

#include <string>

struct DruckMatchForm {
    int mschstaerke = 4;
    int serien = 4;
    bool zehntel = false;
    int heim = 15;            // shooters per team, rows 0.. of the line-up (the sheet ranks them)
    int gast = 15;
    int scheibentyp = 0;
    std::string fax = "0711 4711";
    std::string mail = "leitung@gau-sued.de";
    bool leiter = true;       // leader row of the discipline present
};

struct DruckMatch {
    static constexpr int Tindex = 7;
    TestDatabases dbs;
    MatchSheet sheet;
    _druck_daten daten;

    explicit DruckMatch(const DruckMatchForm& form = {});
    // Shots 0..10*serien-1 of a lane; ring value of shot e is 10 - (e % 3), tenths add 0.1*(e % 5).
    static void Schuesse(const std::string& streifen, int serien, int kflag = 1);
    void NeuLaden();  // sheet and print data again from the databases
};
