#include "RikaSamSchuss.h"

#include "drivers/RecordInt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {
bool ganzeZahl(std::string_view s, int32_t& wert) { return ParseRecordInt(s, RecordInt::Padded, wert); }

// A coordinate: a field that is no whole number counts 1000 (off the target).
int32_t koordinate(std::string_view s) { return ParseRecordInt(s, RecordInt::Padded).value_or(1000); }

// A decimal number with "." and blanks around it; false when it is none.
bool dezimalZahl(std::string_view s, double& wert)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), wert, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(wert);
}

// The shot count of the head, bounded by the blocks the record holds; how far the two disagree
// goes to nichtUebernommen.
int anzahl(std::string_view s, std::size_t zaehlerPos, std::size_t zaehlerLaenge, std::size_t ersterBlock, int* nichtUebernommen)
{
    // The last block's closing character may be missing; its fields must be there.
    const std::size_t platz = s.size() < ersterBlock + 23 ? 0 : (s.size() - ersterBlock + 1) / 24;
    int32_t n = 0;
    if (s.size() < zaehlerPos + zaehlerLaenge || !ganzeZahl(s.substr(zaehlerPos, zaehlerLaenge), n) || n < 0) n = 0;
    const std::size_t genommen = std::min<std::size_t>(static_cast<std::size_t>(n), platz);
    if (nichtUebernommen)
        *nichtUebernommen = static_cast<int>(std::max(platz, static_cast<std::size_t>(n)) - genommen);
    return static_cast<int>(genommen);
}

// Teiler, position and flags; Teilerwert is f truncated times the factor.
void teiler(MaschinenSchuss& m, std::string_view feld, int32_t faktor)
{
    double f = 0;
    if (feld.empty() || feld.front() == '?' || !dezimalZahl(feld, f)) return;
    m.TeilerGelesen = true;
    m.Teilerwert = static_cast<int32_t>(std::clamp(std::trunc(f), -99999999.0, 99999999.0)) * faktor;
    m.Kflag = m.Gflag = f < 65000 ? 1 : 0;
}

bool ringwertGueltig(const MaschinenSchuss& m)
{
    return m.Ringwert >= 0 && m.Ringwert <= 10 && m.Ringwert_z >= 0 && m.Ringwert_z <= 109;
}
}

std::vector<MaschinenSchuss> LeseRikaDatensatz(const AnsiString& data, int* nichtUebernommen)
{
    const std::string_view s = data.str();
    std::vector<MaschinenSchuss> out;
    const int n = anzahl(s, 28, 3, 32, nichtUebernommen);
    for (int j = 0; j < n; ++j) {
        const std::string_view b = s.substr(32 + 24 * static_cast<std::size_t>(j));
        MaschinenSchuss m;
        m.Lesbar = b[0] != '?' && ganzeZahl(b.substr(0, 2), m.Ringwert) && ganzeZahl(b.substr(0, 3), m.Ringwert_z) &&
                   ringwertGueltig(m);
        teiler(m, b.substr(4, 5), 1);
        if (m.TeilerGelesen) {
            m.x = koordinate(b.substr(10, 6));
            m.y = -koordinate(b.substr(17, 6));
        }
        out.push_back(m);
    }
    return out;
}

std::vector<MaschinenSchuss> LeseSamDatensatz(const AnsiString& data, int32_t scheibentyp, int* nichtUebernommen)
{
    const std::string_view s = data.str();
    std::vector<MaschinenSchuss> out;
    const int n = anzahl(s, 28, 2, 31, nichtUebernommen);
    for (int j = 0; j < n; ++j) {
        const std::string_view b = s.substr(31 + 24 * static_cast<std::size_t>(j));
        MaschinenSchuss m;
        m.Lesbar = b[0] != '?' && ganzeZahl(b.substr(0, 2), m.Ringwert);
        if (m.Lesbar && m.Ringwert > 0) {
            // "10.4": the point left out, one digit after it kept.
            const std::string_view ring = b.substr(0, 4);
            const auto punkt = ring.find('.');
            std::string ohnePunkt(ring.substr(0, punkt));
            if (punkt != std::string_view::npos && punkt + 1 < ring.size()) ohnePunkt += ring[punkt + 1];
            m.Lesbar = punkt != std::string_view::npos && ganzeZahl(ohnePunkt, m.Ringwert_z);
        }
        m.Lesbar = m.Lesbar && ringwertGueltig(m);
        teiler(m, b.substr(5, 6), 10);
        if (m.TeilerGelesen) {
            const int32_t erste = koordinate(b.substr(12, 5)), zweite = koordinate(b.substr(18, 5));
            m.x = scheibentyp > 0 ? erste : -zweite;
            m.y = scheibentyp > 0 ? -zweite : -erste;
        }
        out.push_back(m);
    }
    return out;
}
