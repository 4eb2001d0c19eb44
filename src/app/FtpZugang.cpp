#include "Intdat.h"
#include "Konfig.h"
#include "WklDatei.h"

#include <algorithm>

namespace {
// A length field that is not two decimal digits counts as 0.
std::size_t twoDigits(const unsigned char* p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return 0;
    return static_cast<std::size_t>((p[0] - '0') * 10 + (p[1] - '0'));
}
}

void DecodeFtpZugang()
{
    using namespace wkldatei;
    const auto& feld = Konfigdaten.FtpZugangsfeld;
    if (feld[0] == 0) return;
    unsigned char plain[FtpZugangLaenge];
    for (std::size_t i = 0; i < FtpZugangLaenge; ++i) plain[i] = FtpEntschluesseln(feld[i], i);
    AnsiString* ziele[4] = {&Intdat.FtpBenutzer, &Intdat.FtpPasswort, &Intdat.FtpHost, &Intdat.FtpVerzeichnis};
    std::size_t pos = 8;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t len = twoDigits(plain + 2 * k);
        const std::size_t n = std::min({len, std::size_t(49), FtpZugangLaenge - pos});
        // The fields are C texts of 50 bytes: a NUL inside the span ends the text.
        *ziele[k] = readFixedField(plain + pos, n);
        pos = std::min(FtpZugangLaenge, pos + len);
    }
}
