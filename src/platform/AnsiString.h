#pragma once
// Byte string of Windows ANSI (code page 1252) text: the string type of all stored texts.
// Convert to QString only where text meets a widget, a printer or a mail.
#include <cstdint>
#include <string>
#include <string_view>

class QString;

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* s) : m_s(s ? s : "") {}
    AnsiString(std::string s) : m_s(std::move(s)) {}
    AnsiString(std::string_view s) : m_s(s) {}
    AnsiString(const char* s, std::size_t n) : m_s(s, n) {}

    // printf-style, always with '.' as decimal point whatever the user's locale.
    static AnsiString Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    static AnsiString FromQString(const QString& s);
    QString ToQString() const;

    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }
    int Length() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }

    // A text that is no number reads as 0 (leading blanks allowed, trailing rubbish ignored).
    int64_t ToInt64() const;
    int ToInt() const { return static_cast<int>(ToInt64()); }
    AnsiString Trim() const;
    AnsiString TrimRight() const;

    AnsiString& operator+=(const AnsiString& o) { m_s += o.m_s; return *this; }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) { a += b; return a; }
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const AnsiString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend auto operator<=>(const AnsiString& a, const AnsiString& b) { return a.m_s <=> b.m_s; }

private:
    std::string m_s;
};

// Short forms where text meets a widget: Q() for the widget, A() for what comes back from it.
QString Q(const AnsiString& s);
AnsiString A(const QString& s);

namespace cp1252 {
QString toQString(std::string_view bytes);
// A character that code page 1252 cannot hold becomes '?'.
std::string fromQString(const QString& s);
}

// Locale-free number parsing without exceptions: false when the text is not a whole number.
bool parseInt64(std::string_view text, int64_t& out);

// Fixed text fields of records and files: read up to the first NUL or the field width,
// written cut to width - 1 bytes and NUL-filled.
std::string readFixedField(const unsigned char* field, std::size_t width);
void writeFixedField(unsigned char* field, std::size_t width, std::string_view text);
