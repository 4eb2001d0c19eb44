/*
 * Implements the code page 1252 byte string and the helpers around it. Conversion to and from
 * QString goes one character at a time: bytes 0x80..0x9F are looked up in kHigh, and every other
 * byte is taken as the same code point. Format runs vsnprintf under a C locale. The number, trim
 * and fixed-field helpers work on the raw bytes with no locale at all.
 */
#include "AnsiString.h"

#include <QString>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {
locale_t cLocale()
{
    // Made once on first call and kept for the program's life, so each Format reuses the same C
    // locale object.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// The 0x80..0x9F range of code page 1252; 0 marks the five unassigned bytes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}

AnsiString AnsiString::Format(const char* fmt, ...)
{
    // uselocale switches only the calling thread, and the old locale is put back before returning,
    // so the '.' decimal point does not leak into other code.
    locale_t old = uselocale(cLocale());
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The measuring vsnprintf consumes ap, so the writing pass needs its own copy.
    va_copy(ap2, ap);
    // With a null buffer vsnprintf only counts, without the NUL; "%d" with 42 gives 2, so buf gets
    // 3 bytes.
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    // A result of 0 (empty text) or below 0 (an encoding error) leaves out empty.
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
        out.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(ap2);
    uselocale(old);
    return AnsiString(std::move(out));
}

AnsiString AnsiString::FromQString(const QString& s) { return AnsiString(cp1252::fromQString(s)); }
QString AnsiString::ToQString() const { return cp1252::toQString(m_s); }

int64_t AnsiString::ToInt64() const
{
    std::size_t i = 0;
    while (i < m_s.size() && (m_s[i] == ' ' || m_s[i] == '\t')) ++i;
    // from_chars accepts neither leading blanks nor '+', hence both are skipped first. It stops at
    // the first non-digit, so " 12abc" gives 12, and an overflowing number gives 0.
    if (i < m_s.size() && m_s[i] == '+') ++i;
    int64_t v = 0;
    auto r = std::from_chars(m_s.data() + i, m_s.data() + m_s.size(), v);
    return r.ec == std::errc() ? v : 0;
}

AnsiString AnsiString::Trim() const
{
    std::size_t b = 0, e = m_s.size();
    while (b < e && static_cast<unsigned char>(m_s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(m_s[e - 1]) <= ' ') --e;
    return AnsiString(m_s.substr(b, e - b));
}

AnsiString AnsiString::TrimRight() const
{
    std::size_t e = m_s.size();
    while (e > 0 && static_cast<unsigned char>(m_s[e - 1]) <= ' ') --e;
    return AnsiString(m_s.substr(0, e));
}

QString Q(const AnsiString& s) { return s.ToQString(); }
AnsiString A(const QString& s) { return AnsiString::FromQString(s); }

namespace cp1252 {
QString toQString(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) {
        // A zero entry in kHigh keeps the byte's own value as the character, so unassigned bytes
        // are not lost when read.
        if (c >= 0x80 && c <= 0x9F) {
            char16_t u = kHigh[c - 0x80];
            out.append(QChar(u ? u : char16_t(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    return out;
}

std::string fromQString(const QString& s)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t u = s.at(i).unicode();
        // A surrogate pair is one character that 1252 cannot hold, so it yields one '?', not two.
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the BMP
            out.push_back('?');
            continue;
        }
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        // The remaining characters are searched in kHigh; no match gives '?'.
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] && kHigh[k] == u) { mapped = static_cast<char>(0x80 + k); break; }
        }
        out.push_back(mapped);
    }
    return out;
}
}  // namespace cp1252

bool parseInt64(std::string_view text, int64_t& out)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Unlike ToInt64, trailing blanks and line ends are stripped and any other leftover fails:
    // "12\r\n" gives 12, "12a" gives false. On failure out is left as it was.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

std::string readFixedField(const unsigned char* field, std::size_t width)
{
    // Stops at the width even without a NUL, so a completely full field is read whole.
    std::size_t n = 0;
    while (n < width && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

void writeFixedField(unsigned char* field, std::size_t width, std::string_view text)
{
    std::memset(field, 0, width);
    if (width == 0) return;
    // One byte is always kept for the NUL: width 8 and a 10-byte text store 7 bytes.
    std::size_t n = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), n);
}
