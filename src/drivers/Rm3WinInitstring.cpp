/*
 * Holds the twelve machine settings and builds the settings string from them. Each setter stores
 * its value and, through Changed, asks the owning TRm3WinCom to Reset, which queues the whole
 * string. Enum values index code tables, and BuildString joins keyword and code pairs in a fixed
 * order, with optional flags at the end.
 */
#include "Rm3WinInitstring.h"

#include "RecordInt.h"
#include "Rm3WinCom.h"

#include <iterator>

namespace {
template <std::size_t N>
const char* Code(const char* const (&codes)[N], unsigned v)
{
    // An out-of-range value, such as 20 cast to a Scheibentyp, gives an empty code, so the keyword
    // is followed directly by the next one.
    return v < N ? codes[v] : "";
}

const char* const ScheibenCodes[] = {"LG10;", "LG5;", "LGES;", "LP;", "ZS;", "LS1;", "LS2;",
                                     "KK50;", "GK10;", "GK5;", "SCHFE;", "USE1;", "USE2;"};
const char* const RingCodes[] = {"GR;", "ZR;", "KR;"};
const char* const KaliberCodes[] = {"22;", "32;", "33;", "9MM;", "357;", "36;", "38;", "44;", "45;", "58;"};
const char* const RingberechnungCodes[] = {"RB;", "RB;"};   // the machine knows only RB
const char* const TeilerCodes[] = {"KT;", "ZT;", "HT;"};
}

void TRm3WinInitstring::Assign(const TRm3WinInitstring& s)
{
    m = s.m;
}

void TRm3WinInitstring::Changed()
{
    // Without an owner a change is only stored.
    if (Owner) Owner->Reset();
}

AnsiString TRm3WinInitstring::Scheibenschusszahl() const
{
    return AnsiString::Format("%d", m.scheibenschusszahl);
}

void TRm3WinInitstring::SetScheibentyp(TRm3WinScheibenTyp v) { m.scheibentyp = v; Changed(); }
void TRm3WinInitstring::SetRingauswertung(TRm3WinRingauswertung v) { m.ringauswertung = v; Changed(); }
void TRm3WinInitstring::SetKalibereinstellung(TRm3WinKaliber v) { m.kaliber = v; Changed(); }
void TRm3WinInitstring::SetRingberechnung(TRm3WinRingberechnung v) { m.ringberechnung = v; Changed(); }
void TRm3WinInitstring::SetTeilerauswertung(TRm3WinTeilerauswertung v) { m.teilerauswertung = v; Changed(); }
void TRm3WinInitstring::SetTeilergrenze(const AnsiString& v) { m.teilergrenze = v; Changed(); }
void TRm3WinInitstring::SetGesamtschusszahl(const AnsiString& v) { m.gesamt = v; Changed(); }
void TRm3WinInitstring::SetZwischensummenschusszahl(const AnsiString& v) { m.zwischensumme = v; Changed(); }

void TRm3WinInitstring::SetScheibenschusszahl(const AnsiString& v)
{
    const std::optional<int32_t> n = ParseRecordInt(v.str(), RecordInt::Text);
    // Throws before storing, so for "abc" the previous count stays in effect.
    if (!n) throw EConvertError(AnsiString::Format("'%s' ist kein g\xFCltiger Integerwert", v.c_str()).str());
    m.scheibenschusszahl = *n;
    Changed();
}

void TRm3WinInitstring::SetScheibenaufdruck(bool v)
{
    m.aufdruck = v;
    // Sends only when the value adds ";KSD"; a change back to true is stored and goes out with the
    // next send.
    if (!v) Changed();
}

void TRm3WinInitstring::SetTeilermarkierung(bool v)
{
    m.teilermarkierung = v;
    if (v) Changed();
}

void TRm3WinInitstring::SetScheibentext(const AnsiString& v)
{
    m.text = v;
    if (!v.IsEmpty()) Changed();
}

AnsiString TRm3WinInitstring::BuildString() const
{
    std::string s;
    s += "SCH=";
    s += Code(ScheibenCodes, m.scheibentyp);
    s += "RIA=";
    s += Code(RingCodes, m.ringauswertung);
    s += "KAL=";
    s += Code(KaliberCodes, m.kaliber);
    s += "RIB=";
    s += Code(RingberechnungCodes, m.ringberechnung);
    s += "TEA=";
    s += Code(TeilerCodes, m.teilerauswertung);
    // The table codes end with ';', and the later fields get theirs in front. With the defaults
    // the result is
    // "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;TEM;DRT=Text".
    s += "TEG=" + m.teilergrenze.str();
    // The shot count is the one integer setting, written back in decimal.
    s += ";SSC=" + Scheibenschusszahl().str();
    s += ";SGE=" + m.gesamt.str();
    s += ";SZI=" + m.zwischensumme.str();
    if (!m.aufdruck) s += ";KSD";
    if (m.teilermarkierung) s += ";TEM";
    if (!m.text.IsEmpty()) s += ";DRT=" + m.text.str();
    return AnsiString(std::move(s));
}
