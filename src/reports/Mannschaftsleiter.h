#pragma once
// The team leaders of the classes in which one club has a team, as the leader's data hold them:
// read once into plain records that the dialog's list, the list text and the print all show.
#include "platform/AnsiString.h"

#include <array>
#include <cstdint>
#include <vector>

// One Msch_fuehrer row: Name, Strasse, Plz, Ort, Tel_a, Tel_b, Fax, Mail.
struct MschLeiterZeile {
    std::array<AnsiString, 8> Werte;
};

struct MschLeiterTeam {
    int32_t Vrnr = 0, Rmschnr = 0;
    AnsiString Name;       // empty when the club is unknown
    AnsiString TelVerein;  // the club's first phone, empty without one
    std::vector<MschLeiterZeile> Leiter;
};

struct MschLeiterKlasse {
    int32_t Nr = 0;
    AnsiString Klname;
    std::vector<MschLeiterTeam> Teams;  // every club's, in the class's order
};

struct WklKontakt {
    bool gefunden = false;
    AnsiString Name, Fax, Mail;
};

// The discipline's competition leader, through its Disznamen row of the leader's data.
WklKontakt LoadWklKontakt(int32_t disz);
// "Wettkampfleiter: %s, Fax: %s, Mail: %s"
AnsiString WklZeilentext(const WklKontakt& k);
// The classes in which the club has a team, by ascending class number, with all their teams.
std::vector<MschLeiterKlasse> LoadVereinsKlassen(int32_t disz, int32_t verein);
// Every class of the discipline in stored order, with all their teams.
std::vector<MschLeiterKlasse> LoadAlleKlassen(int32_t disz);
// The club's name from the leader's data, empty when unknown or verein <= 0.
AnsiString LoadVereinsname(int32_t verein);

// The list as text: TAB-separated columns padded to their longest value, lines ending CR LF.
AnsiString GetMschLeiterText(int32_t disz, int32_t verein);
// widths: Klasse, Tel Verein, Mannschaft, Mannschaftsleiter, Strasse, Plz, Ort, Tel. Privat,
// Tel.Firma/Handy, Fax, Mail.
AnsiString GetMschLeiterKopfzeile(const std::array<int, 11>& a);
// Builds the text into Intdat.MschLeiterText and writes it to the file; 1 written, 0 not.
int SaveMschLeiterDatei(const AnsiString& pfad, int32_t disz, int32_t verein);

// Chosen save path: a ".txt", ".dbf", ".htm" or then ".html" ending is cut and ".txt" appended.
AnsiString MschLeiterDateipfad(const AnsiString& gewaehlt);
// Proposed file name from the club entry: only what a file name cannot hold is replaced.
AnsiString MschLeiterDateiname(const AnsiString& vereinseintrag);
