#pragma once
#include "data/Disziplin.h"
#include "data/Mannschaften.h"
// Storage of team line-ups and the look-ups in the leader data that the line-up windows use.
// Plain functions on VereinDb and WklDb; the windows call them, the tests call them directly.
#include "platform/AnsiString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

constexpr int kAufstellungZeilen = 15;

// One pairing of a class and match from the leader data.
struct _gegner {
    int32_t Disznr = 0;
    int32_t Mklnr = 0;
    int32_t Kampfnr = 0;
    int32_t Heimvrnr = 0;
    int32_t Heimmschnr = 0;
    int32_t Gastvrnr = 0;
    int32_t Gastmschnr = 0;
};

// One shooter row as typed: pass number, name, lane.
struct AufstellungZeile {
    AnsiString Passnr;
    AnsiString Sname;
    AnsiString Streifennr;
    // Pass number, name or lane present.
    bool Belegt() const;
};

using AufstellungTeam = std::array<AufstellungZeile, kAufstellungZeilen>;

// A line-up as the dialog holds it; numbers that the user types stay texts until saved.
struct Aufstellung {
    int Diszindex = 0;
    bool WklModus = false;    // leader-data mode, decided when the dialog was opened
    AnsiString Mklname;
    int Mklindex = -1;
    int Dgindex = -1;
    AnsiString Dgnr;          // text of the match field
    AnsiString Dgtermin;
    int Paarindex = -1;
    _gegner Paarung;          // club and team numbers stored in leader-data mode
    int Sortflag = 0;
    AnsiString Mschstaerke;   // text of the team-strength field
    AnsiString Mschnameheim;
    AnsiString Mschnamegast;
    AufstellungTeam Heim;
    AufstellungTeam Gast;
};

// ---- leader data --------------------------------------------------------------------------
// 1 when the leader's data hold this discipline (leader-data mode), else 0.
int CheckWklDisziplin(int disc);
std::vector<AnsiString> LoadKlassen(int disc);
int GetMklnr(int disc, const AnsiString& cls);
int GetAnzahlTermine(int disc, const AnsiString& cls);
// Date of match position `match` (0-based); empty when there is none.
AnsiString GetTermin(int disc, const AnsiString& cls, int match);
// Pairings of match position `match` whose two club numbers are both at least 1, in a fixed order.
std::vector<_gegner> LoadPaarungen(int disc, const AnsiString& cls, int match);
// "%s - %s" with the home and the guest team name.
AnsiString PaarungText(const _gegner& g);
// The pairing stored with a line-up: the selected one, the first when none is selected, zeros without any.
_gegner PaarungFuerSpeichern(const std::vector<_gegner>& paarungen, int paarindex);
// Name of a shooter of the leader data.
std::optional<AnsiString> GetSchuetzenname(int64_t passnr);

// ---- club data ----------------------------------------------------------------------------
// Disciplines with a name, ordered by Nr; each entry keeps its Nr.
std::vector<Disziplin> LoadDisziplinen();
// Home rows of the default line-up stored for this discipline and home team name.
AufstellungTeam LoadMschvorgabe(int disc, const AnsiString& heimname);

// The match number and team strength as they are stored.
int DgnrAusText(const AnsiString& t);         // leading digits, at least 1
int MschstaerkeAusText(const AnsiString& t);  // leading digits, 1..15

// A lane or pass number used twice in one line-up.
struct Doppelung {
    enum Art { Streifen, Passnr } art = Streifen;
    bool heim = true;  // side and row of the second use
    int zeile = 0;
    AnsiString text;
    AnsiString Meldung() const;  // "Streifennr. %s bereits vorhanden!" / "Passnr. %s bereits vorhanden!"
};
// Lanes are compared as the database stores them (07 is lane 7), pass numbers by value.
std::optional<Doppelung> FindeDoppelung(const Aufstellung& a);

// New key: the highest Tindex plus 1, or 0 for an empty table.
int NeuerTindex();

enum class SpeicherErgebnis { Gespeichert, Doppelt, UngueltigerIndex, DbFehler };
struct SpeicherStatus {
    SpeicherErgebnis ergebnis = SpeicherErgebnis::DbFehler;
    int Tindex = -1;                  // the stored line-up's key
    std::optional<Doppelung> doppelt; // with SpeicherErgebnis::Doppelt
};
// Stores the line-up under `Tindex` (-2 or below: a new one) in one transaction with its
// Ergebnisse rows, the discipline's remembered class and match and the home team's defaults.
// Nothing is written when the line-up uses a lane or pass number twice, or for Tindex -1.
SpeicherStatus SaveMannschaftsaufstellung(const Aufstellung& a, int Tindex);
// Reads a stored line-up; false when there is no such row (the shooter rows are empty then).
bool LoadMannschaftsaufstellung(int Tindex, Aufstellung& a);

// ---- stored line-ups list -----------------------------------------------------------------
struct MannschaftEintrag {
    int Tindex = -1;
    bool DisziplinVorhanden = false;
    AnsiString Disziplin;
    AnsiString Mklname;
    int Dgnr = 0;
    AnsiString Gegner;  // "%s - %s"
};
// All line-ups, newest (highest Tindex) first.
std::vector<MannschaftEintrag> LoadMannschaftsListe();
// The question asked before a line-up is deleted.
AnsiString LoeschFrage(int Tindex);
// Delete in one transaction each; false (and nothing deleted) when a statement fails or Tindex < 0.
bool DeleteMannschaft(int Tindex);
bool DeleteAlleMannschaften();

// ---- shooter picker -----------------------------------------------------------------------
struct SchuetzeEintrag {
    int64_t Passnr = 0;
    AnsiString Name;
    AnsiString Gebdat;
};
std::optional<AnsiString> GetVereinsname(int club);
std::vector<SchuetzeEintrag> LoadSchuetzen(int club);
// Column 0 by pass number, columns 1 and 2 as text without regard to A-Z case; times richtung (1 or -1).
int CompareSchuetzen(const SchuetzeEintrag& a, const SchuetzeEintrag& b, int spalte, int richtung);
void SortSchuetzen(std::vector<SchuetzeEintrag>& liste, int spalte, int richtung);
