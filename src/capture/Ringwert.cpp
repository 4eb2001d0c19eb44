/*
 * Parses ring-field text into whole rings, one tenth digit and a flag for trailing text. The whole
 * value, the tenths value and the validity check all come from that one parse.
 * BerechneSerienSummen reads ten fields per series through RingwertZehntel or RingwertGanz. It
 * turns each non-zero sum into text, with FormatZehntel when tenths are on and as a plain integer
 * otherwise.
 */
#include "Ringwert.h"

#include <algorithm>

namespace {
struct Gelesen {
    int64_t ganz = 0;
    int zehntel = 0;
    bool rest = false;  // more than one place, or other characters, after the value
};

// Skips leading blanks and tabs, reads digits, then at most one separator and one digit after it.
// For example " 9,87" gives ganz 9, zehntel 8 and rest true, because "7" remains. Empty text reads
// as 0 with rest false; "abc" reads as 0 with rest true.
Gelesen lese(const AnsiString& text)
{
    const std::string& s = text.str();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    Gelesen g;
    // Nine digits keep every sum inside 64 bits; a ring field holds at most four characters.
    int stellen = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Digits past the ninth are counted but not added, so "1234567890" reads as 123456789.
        if (stellen < 9) g.ganz = g.ganz * 10 + (s[i] - '0');
        ++stellen;
        ++i;
    }
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        if (i < s.size() && s[i] >= '0' && s[i] <= '9') g.zehntel = s[i++] - '0';
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    g.rest = i < s.size();
    return g;
}
}

int32_t RingwertGanz(const AnsiString& text) { return static_cast<int32_t>(lese(text).ganz); }

int32_t RingwertZehntel(const AnsiString& text)
{
    const Gelesen g = lese(text);
    return static_cast<int32_t>(g.ganz * 10 + g.zehntel);
}

bool RingwertGueltig(const AnsiString& text, bool zehntel)
{
    const Gelesen g = lese(text);
    // "9.48" would be stored as 9.4 while the field still showed the typed text.
    return zehntel ? !g.rest && g.ganz * 10 + g.zehntel <= 109 : g.ganz <= 10;
}

AnsiString FormatZehntel(int64_t zehntel, int breite)
{
    const bool negativ = zehntel < 0;
    const int64_t betrag = negativ ? -zehntel : zehntel;
    std::string s = AnsiString::Format("%s%lld.%lld", negativ ? "-" : "", static_cast<long long>(betrag / 10),
                                       static_cast<long long>(betrag % 10))
                        .str();
    if (static_cast<int>(s.size()) < breite) s.insert(0, static_cast<std::size_t>(breite) - s.size(), ' ');
    return AnsiString(std::move(s));
}

SerienSummenTexte BerechneSerienSummen(const std::vector<AnsiString>& felder, int anzSerien, bool zehntel)
{
    SerienSummenTexte t;
    anzSerien = std::max(anzSerien, 0);
    t.serien.assign(static_cast<std::size_t>(anzSerien), AnsiString());
    int64_t serie = 0, gesamt = 0;  // tenths with tenths, else whole rings
    // Fields beyond felder.size() read as empty text and add 0. At i % 10 == 9 a series closes, so
    // fields 0..9 form series 0 and fields 10..19 form series 1.
    for (int i = 0; i < anzSerien * 10; ++i) {
        const AnsiString text = i < static_cast<int>(felder.size()) ? felder[static_cast<std::size_t>(i)] : AnsiString();
        const int64_t wert = zehntel ? RingwertZehntel(text) : RingwertGanz(text);
        serie += wert;
        gesamt += wert;
        if (i % 10 == 9) {
            if (serie > 0)
                t.serien[static_cast<std::size_t>(i / 10)] =
                    zehntel ? FormatZehntel(serie, 4) : AnsiString::Format("%lld", static_cast<long long>(serie));
            serie = 0;
        }
    }
    // Without tenths the total is right-aligned in four characters like the tenths text, so 95
    // becomes "  95"; series sums carry no padding.
    if (gesamt > 0) t.gesamt = zehntel ? FormatZehntel(gesamt, 4) : AnsiString::Format("%4lld", static_cast<long long>(gesamt));
    return t;
}
