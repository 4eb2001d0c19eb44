#include "DisagSchuss.h"

#include "drivers/RecordInt.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace {
std::vector<std::string_view> felder(std::string_view s)
{
    std::vector<std::string_view> f;
    for (;;) {
        const auto p = s.find(';');
        f.push_back(s.substr(0, p));
        if (p == std::string_view::npos) return f;
        s.remove_prefix(p + 1);
    }
}

std::string_view ohneBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ganzeZahl(std::string_view s, int32_t& wert) { return ParseRecordInt(s, RecordInt::Digits, wert); }

// A decimal number with "." as separator, whole text; false when it is none or not finite.
bool dezimalZahl(std::string_view s, float& wert)
{
    s = ohneBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return false;
    wert = static_cast<float>(d);
    return std::isfinite(wert);
}
}

bool IstDisagSchuss(const AnsiString& data) { return data.str().rfind("SCH=", 0) == 0; }

bool DisagTrefferlage(float teiler, float winkelGrad, int32_t& x, int32_t& y)
{
    const float a = winkelGrad * (std::numbers::pi_v<float> / 180.0f);
    const float fx = std::sin(a) * teiler, fy = -std::cos(a) * teiler;
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    x = static_cast<int32_t>(std::trunc(fx));
    y = static_cast<int32_t>(std::trunc(fy));
    return true;
}

DisagSchuss LeseDisagSchuss(const AnsiString& data)
{
    DisagSchuss d;
    std::string_view s = data.str();
    if (s.rfind("SCH=", 0) == 0) s.remove_prefix(4);
    const std::vector<std::string_view> f = felder(s);
    auto feld = [&](std::size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    if (!ganzeZahl(ohneBlanks(feld(0)), d.Schussnr)) d.Schussnr = 10;

    // Ring value: whole rings before the point, the tenth after it.
    const std::string_view ring = ohneBlanks(feld(1));
    const auto punkt = ring.find('.');
    if (punkt != std::string_view::npos && ganzeZahl(ring.substr(0, punkt), d.Ringwert) && d.Ringwert > 0) {
        const char z = punkt + 1 < ring.size() ? ring[punkt + 1] : ' ';
        d.Ringwert_z = d.Ringwert * 10 + (z >= '0' && z <= '9' ? z - '0' : 0);
    }
    int32_t nachkomma = 0;
    d.Lesbar = punkt != std::string_view::npos && punkt > 0 && ganzeZahl(ring.substr(0, punkt), d.Ringwert) &&
               ganzeZahl(ring.substr(punkt + 1), nachkomma) && d.Ringwert < 11;

    // Teiler: the first nine characters without their points, as a leading whole number.
    std::string teiler;
    for (char c : feld(2).substr(0, 9))
        if (c != '.') teiler += c;
    std::string_view t = ohneBlanks(teiler);
    std::size_t n = 0;
    while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
    ganzeZahl(t.substr(0, n), d.Teilerwert);
    d.Teiler = static_cast<float>(d.Teilerwert) * 0.1f;
    // A ten without a Teiler still counts as hit: Teilerwert 1, no position.
    if (d.Teilerwert == 0 && d.Ringwert > 9) d.Teilerwert = 1;

    float winkel = 0;
    if (d.Teilerwert > 0 && d.Ringwert > 0 && dezimalZahl(feld(3), winkel))
        d.Position = DisagTrefferlage(d.Teiler, winkel, d.x, d.y);
    const bool positionFaellig = d.Teilerwert > 0 && d.Ringwert > 0;

    d.Kflag = d.Gflag = d.Teiler < 1.0f ? 0 : 1;
    // Only a computed position is drawn: a miss or a shot without one would mark the centre.
    if (!d.Position) d.Kflag = 0;
    // A direction that is no number: the record is not trusted for the ranking either.
    if (positionFaellig && !d.Position) d.Gflag = 0;
    return d;
}

MaschinenSchuss AlsMaschinenSchuss(const DisagSchuss& d)
{
    MaschinenSchuss m;
    m.Lesbar = d.Lesbar;
    m.TeilerGelesen = true;
    m.Ringwert = d.Ringwert;
    m.Ringwert_z = d.Ringwert_z;
    m.Teilerwert = d.Teilerwert;
    m.x = d.x;
    m.y = d.y;
    m.Kflag = d.Kflag;
    m.Gflag = d.Gflag;
    return m;
}
