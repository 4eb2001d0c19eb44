// Result records of the RIKA SAG 1 and the SAM 4000: a head with the number of shots, then one
// block of 24 characters per shot at a fixed place. Read without locale or exceptions: a field
// that is no number never stops the rest of the record.
#pragma once
#include "platform/AnsiString.h"

#include <cstdint>
#include <vector>

struct MaschinenSchuss {
    bool Lesbar = false;          // the ring value is one (0 to 10.9); otherwise nothing is stored
    bool TeilerGelesen = false;   // false: "?" or no number; no position, flags 0
    int32_t Ringwert = 0;         // whole rings
    int32_t Ringwert_z = 0;       // tenths
    int32_t Teilerwert = 0;
    int32_t x = 0, y = 0;
    int32_t Kflag = 0, Gflag = 0;
};

// The shots of a RIKA record: as many as its head counts (none when the count is no number),
// never more than the record has blocks for. nichtUebernommen: how far the count and the blocks
// disagree (shots the user must type).
std::vector<MaschinenSchuss> LeseRikaDatensatz(const AnsiString& data, int* nichtUebernommen = nullptr);
// The shots of a SAM record; scheibentyp is the discipline's Scheibentypindex (0 or less: the
// 10-target air-rifle strip, whose coordinates the machine gives turned).
std::vector<MaschinenSchuss> LeseSamDatensatz(const AnsiString& data, int32_t scheibentyp, int* nichtUebernommen = nullptr);
