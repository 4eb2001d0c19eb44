#pragma once
// A match ready to print: both databases, the club's settings, a competition leader with an
// address, a discipline, a line-up with shooters, their stored shots (and Teiler values), and the match sheet
// and print data as the output dialog would hand them to a print.
#include "reports/AusgabeMatch.h"
#include "reports/DruckDaten.h"
#include "reports/MatchSheet.h"
#include "support/TestDatabases.h"

#include <string>

struct DruckMatchForm {
    int mschstaerke = 4;
    int serien = 4;
    bool zehntel = false;
    bool zehner = false;      // every shot a ten (10.0 to 10.9): series sums of three digits
    bool teilerwerte = false; // three Teiler values for every shooter
    int heim = 15;            // shooters per team, rows 0.. of the line-up (the sheet ranks them)
    int gast = 15;
    int scheibentyp = 0;
    std::string fax = "0711 4711";
    std::string mail = "leitung@gau-sued.de";
    bool leiter = true;       // leader row of the discipline present
    // Team names and the name of the guest team's first shooter (UTF-8; empty: "Ärmel Straße 1").
    std::string heimname = "SV Mühlheim 1";
    std::string gastname = "SG Weißenstein 2";
    std::string ersterGast{};
};

// Names as long as real clubs and shooters have them.
inline constexpr const char* kLangerHeim = "Schützengesellschaft Hubertus Oberammergau I";
inline constexpr const char* kLangerGast = "Schützengesellschaft Hubertus Oberammergau II";
inline constexpr const char* kKurzerGast = "SV Grünwald II";
inline constexpr const char* kLangerSchuetze = "Graf von Hohenzollern-Sigmaringen, Friedrich";
// Wide letters, and the longest team name the leader's file holds.
inline constexpr const char* kGrossgeschrieben = "WOLLMANN-WOHLGEMUTH, WOLFGANG";
inline constexpr const char* kSehrLangerGast =
    "Schützengesellschaft Hubertus von 1888 Oberammergau-Unterammergau und Umgebung e.V. Abtlg. II";
// The form with the long home team, the guest team `gast` and the long name for its first shooter.
DruckMatchForm MitLangenNamen(DruckMatchForm f = {}, const char* gast = kKurzerGast);

struct DruckMatch {
    static constexpr int Tindex = 7;
    TestDatabases dbs;
    MatchSheet sheet;
    _druck_daten daten;

    explicit DruckMatch(const DruckMatchForm& form = {});
    // Shots 0..10*serien-1 of a lane; ring value of shot e is 10 - (e % 3), tenths add 0.1*(e % 5);
    // `zehner`: 10 and 0.1*(e % 10).
    static void Schuesse(const std::string& streifen, int serien, int kflag = 1, bool zehner = false);
    void NeuLaden();  // sheet and print data again from the databases
    AusgabeMatch Ausgabe() const;  // the match as the output dialog hands it on
    // New team names and a new name for the guest team's first shooter (UTF-8), then NeuLaden.
    void Umbenennen(const char* heim, const char* gast, const char* ersterGast);
};

class PrintCanvas;
// The match's prints, each as one call a table of cases can name.
int DruckeMeldung(DruckMatch& m, PrintCanvas& c);
int DruckeListe(DruckMatch& m, PrintCanvas& c);
int DruckeGrafik(DruckMatch& m, PrintCanvas& c);
int DruckeTeiler(DruckMatch& m, PrintCanvas& c);
