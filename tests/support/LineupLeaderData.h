#pragma once
// Leader data for the line-up tests, written with plain SQL into the open WklDb:
// discipline 0 has leader data, discipline 1 has none.
#include <cstdint>

namespace lineupdata {
// Clubs.
constexpr int kTell = 1, kAdler = 2, kMoor = 3;
// A pass number beyond 32 bits.
constexpr int64_t kGrossePassnr = 4294967301LL;
// Shooters of club 3 after FillLineupLangeNamen.
constexpr int64_t kWeiss = 448856, kOberhuber = 988598, kSchaefer = 512340;
}

// Vereine_gau, Schuetzen, Disznamen (Nr 0), Mschklassen "Kreisliga" (3 matches), "Bezirksliga" (2)
// and "Gauliga" (0), their Termine and Gegner rows (one with club 0 that must not be listed).
void FillLineupLeaderData();

// Club 3 under a long name with shooters of long names (umlauts and all), as a club meets them;
// after FillLineupLeaderData.
void FillLineupLangeNamen();
