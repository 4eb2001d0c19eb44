/*
 * BuildGoldenRme fills a zeroed buffer at fixed offsets with plain texts and byte-shifted copies
 * of some of them, so every field keeps the zeros around it.
 */
#include "ReportsRmeGolden.h"

#include <cstdio>

const char* const kGoldenRmeKennung = "DAZ-MELDUNG FUER KORVELHAUS.EXE VON TARVIKBRANDEL V0908pkvmrz";

namespace {
// Text ended by a 0 byte inside its width.
void text(std::string& f, int offset, int width, const std::string& s)
{
    // At most width-1 bytes are written, so each field keeps a 0; for width 3 and "LG1" only "LG"
    // is written.
    const int n = static_cast<int>(s.size()) < width - 1 ? static_cast<int>(s.size()) : width - 1;
    for (int i = 0; i < n; ++i) f[offset + i] = s[i];
}

// Byte i of the 50-byte field moves by key + i; the copy ends at the first 0.
void verschluesselt(std::string& f, int quelle, int ziel, int key)
{
    for (int i = 0; i < 50; ++i) {
        // The test is on the shifted byte, so zero padding is shifted and written as well; the
        // copy stops only where a byte plus key+i wraps to 0.
        const unsigned char c = static_cast<unsigned char>(static_cast<unsigned char>(f[quelle + i]) + key + i);
        if (c == 0) return;
        f[ziel + i] = static_cast<char>(c);
    }
}
}

std::string BuildGoldenRme(const GoldenRme& g)
{
    std::string f(3072, '\0');
    // For 24 December: 24 + 12 + 73 = 109.
    const int key = g.tag + g.monat + kGoldenRmeSchluessel;
    char zeit[32];
    std::snprintf(zeit, sizeof zeit, "%02d/%02d/%d/%02d:%02d", g.tag, g.monat, g.jahr, g.stunde, g.minute);

    text(f, 0, 64, kGoldenRmeKennung);
    text(f, 64, 50, g.verein);
    text(f, 114, 20, g.wettkampfcode);
    text(f, 134, 20, zeit);
    // Each shifted copy reads the plain field, so that text must be written first.
    verschluesselt(f, 64, 154, key);
    text(f, 313, 50, g.heimname);
    verschluesselt(f, 313, 204, key);
    text(f, 363, 50, g.gastname);
    verschluesselt(f, 363, 254, key);
    f[413] = g.teiler ? 1 : 0;
    text(f, 873, 30, g.saison);
    text(f, 903, 3, g.staerke);
    text(f, 906, 5, g.disz);
    text(f, 911, 5, g.mkl);
    text(f, 916, 5, g.dg);
    text(f, 921, 5, g.paar);
    text(f, 926, 15, g.heimkennung);
    text(f, 941, 8, g.heimsumme);
    text(f, 949, 15, g.gastkennung);
    text(f, 964, 8, g.gastsumme);
    const std::vector<GoldenRmeEntry>* seiten[2] = {&g.heim, &g.gast};
    const int eintraege[2] = {972, 2022}, teiler[2] = {414, 564};
    for (int s = 0; s < 2; ++s)
        for (std::size_t i = 0; i < seiten[s]->size() && i < 15; ++i) {
            const GoldenRmeEntry& e = (*seiten[s])[i];
            // 70 bytes per entry: 972 + 15 × 70 = 2022 starts the guest entries, and 2022 + 1050 =
            // 3072 ends the file; Teiler fields take 10 bytes each, 414 + 150 = 564.
            const int o = eintraege[s] + 70 * static_cast<int>(i);
            text(f, o, 18, e.passnr);
            text(f, o + 18, 31, e.name);
            text(f, o + 49, 14, e.streifen);
            text(f, o + 63, 7, e.ergebnis);
            if (g.teiler) text(f, teiler[s] + 10 * static_cast<int>(i), 10, e.teiler);
        }
    return f;
}
