#pragma once
// Ring values as the ring fields hold them (" 9.8", "9,8", "10", "") and the series sums under them.
// Tenths are read digit by digit, never through a floating-point number: 9.7 is 97 tenths.
#include "platform/AnsiString.h"

#include <cstdint>
#include <vector>

// Whole rings: the number before the decimal point; 0 when the text holds no number.
int32_t RingwertGanz(const AnsiString& text);
// Tenths: whole rings x 10 plus the first digit after "." or ","; further digits are cut off.
int32_t RingwertZehntel(const AnsiString& text);
// Whether a typed ring value is one a target can give: at most 10 whole rings, or 10.9 with tenths
// (then with at most one place after the point).
bool RingwertGueltig(const AnsiString& text, bool zehntel);
// Tenths as a decimal with one place, right-aligned in at least `breite` characters ("%4.1f" style).
AnsiString FormatZehntel(int64_t zehntel, int breite);

// The texts of the series fields and of the total field.
struct SerienSummenTexte {
    std::vector<AnsiString> serien;  // one per series; empty when its sum is 0
    AnsiString gesamt;               // empty when the total is 0
};
// Sums the first anzSerien x 10 field texts series by series.
SerienSummenTexte BerechneSerienSummen(const std::vector<AnsiString>& felder, int anzSerien, bool zehntel);
