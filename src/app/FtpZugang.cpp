#include "Intdat.h"
#include "Konfig.h"

#include <algorithm>
#include <cstring>

// The leader's program scrambles the upload access text byte by byte:
// scrambled[i] = (plain[i] + kFtpKey + kFtpStep * i) mod 256. Shared with that program.
namespace {
constexpr int kFtpKey = 0x2B;
constexpr int kFtpStep = 7;

int twoDigits(const unsigned char* p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return 0;
    return (p[0] - '0') * 10 + (p[1] - '0');
}
}

void DecodeFtpZugang()
{
    const auto& feld = Konfigdaten.FtpZugangsfeld;
    if (feld[0] == 0) return;
    unsigned char plain[200];
    for (int i = 0; i < 200; ++i)
        plain[i] = static_cast<unsigned char>((feld[i] - kFtpKey - kFtpStep * i) & 0xFF);
    AnsiString* ziele[4] = {&Intdat.FtpBenutzer, &Intdat.FtpPasswort, &Intdat.FtpHost, &Intdat.FtpVerzeichnis};
    int pos = 8;
    for (int k = 0; k < 4; ++k) {
        const int len = twoDigits(plain + 2 * k);
        const int n = std::max(0, std::min({len, 49, 200 - pos}));
        *ziele[k] = AnsiString(reinterpret_cast<const char*>(plain + pos), static_cast<std::size_t>(n));
        pos = std::min(200, pos + len);
    }
}
