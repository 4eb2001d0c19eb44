// The DISAG settings string, one setting at a time.
#include "drivers/Rm3WinInitstring.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// The string that a freshly constructed TRm3WinInitstring builds. Each expectation below is this
// string with one piece edited, so a changed default shows up in every case at once.
const std::string Defaults = "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;TEM;DRT=Text";

// Starts from a new object each time, so every case checks exactly one setter against the defaults
// and no earlier change carries over.
std::string With(const std::function<void(TRm3WinInitstring&)>& change)
{
    TRm3WinInitstring s;
    change(s);
    return s.BuildString().str();
}

// Replaces only the first occurrence of `from`. `from` must be present: a failed find returns
// npos, and std::string::replace then throws std::out_of_range.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    s.replace(s.find(from), from.size(), to);
    return s;
}
}

TEST(Rm3WinSettingsString, DefaultsAndEachEnumeration)
{
    // With no change at all, the built string must equal Defaults exactly.
    EXPECT_EQ(With([](auto&) {}), Defaults);

    const char* types[] = {"LG10", "LG5", "LGES", "LP", "ZS", "LS1", "LS2", "KK50", "GK10", "GK5", "SCHFE", "USE1", "USE2"};
    // The loop runs from 0 to the last enumerator, so `types` must hold one name per value, in
    // enumerator order. For example, i = 1 expects "SCH=LG5;" in place of "SCH=LG10;".
    for (int i = 0; i <= stUSE2; ++i)
        EXPECT_EQ(With([&](auto& s) { s.SetScheibentyp(TRm3WinScheibenTyp(i)); }),
                  Replace(Defaults, "SCH=LG10;", std::string("SCH=") + types[i] + ";"));
    const char* rings[] = {"GR", "ZR", "KR"};
    for (int i = 0; i <= raKR; ++i)
        EXPECT_EQ(With([&](auto& s) { s.SetRingauswertung(TRm3WinRingauswertung(i)); }),
                  Replace(Defaults, "RIA=GR;", std::string("RIA=") + rings[i] + ";"));
    const char* calibres[] = {"22", "32", "33", "9MM", "357", "36", "38", "44", "45", "58"};
    for (int i = 0; i <= kl58; ++i)
        EXPECT_EQ(With([&](auto& s) { s.SetKalibereinstellung(TRm3WinKaliber(i)); }),
                  Replace(Defaults, "KAL=22;", std::string("KAL=") + calibres[i] + ";"));
    // Setting rbMI leaves the string equal to Defaults, so "RIB=RB" does not follow this setting.
    EXPECT_EQ(With([](auto& s) { s.SetRingberechnung(rbMI); }), Defaults);
    const char* teiler[] = {"KT", "ZT", "HT"};
    for (int i = 0; i <= taHT; ++i)
        EXPECT_EQ(With([&](auto& s) { s.SetTeilerauswertung(TRm3WinTeilerauswertung(i)); }),
                  Replace(Defaults, "TEA=KT;", std::string("TEA=") + teiler[i] + ";"));

    // A value outside its list adds nothing after its key.
    EXPECT_EQ(With([](auto& s) { s.SetScheibentyp(TRm3WinScheibenTyp(13)); }), Replace(Defaults, "SCH=LG10;", "SCH="));
    // The value's name and its semicolon both disappear. The next key follows directly, giving
    // "...KAL=RIB=RB;...".
    EXPECT_EQ(With([](auto& s) { s.SetKalibereinstellung(TRm3WinKaliber(200)); }), Replace(Defaults, "KAL=22;", "KAL="));
}

TEST(Rm3WinSettingsString, TextsCountsAndFlags)
{
    // Each entry pairs one change with its expected string. " 007" gives "SSC=7" because the count
    // is stored as a whole number. Turning the print off inserts "KSD" after SZI, while turning
    // the mark off removes ";TEM". An empty text drops the whole ";DRT=..." entry, but a single
    // space keeps the key.
    const struct {
        std::function<void(TRm3WinInitstring&)> change;
        std::string expected;
    } cases[] = {
        {[](auto& s) { s.SetTeilergrenze("1000"); }, Replace(Defaults, "TEG=250", "TEG=1000")},
        {[](auto& s) { s.SetScheibenschusszahl("2"); }, Replace(Defaults, "SSC=1", "SSC=2")},
        {[](auto& s) { s.SetScheibenschusszahl(" 007"); }, Replace(Defaults, "SSC=1", "SSC=7")},
        {[](auto& s) { s.SetGesamtschusszahl("20"); }, Replace(Defaults, "SGE=10", "SGE=20")},
        {[](auto& s) { s.SetZwischensummenschusszahl("5"); }, Replace(Defaults, "SZI=0", "SZI=5")},
        {[](auto& s) { s.SetScheibenaufdruck(false); }, Replace(Defaults, "SZI=0;", "SZI=0;KSD;")},
        {[](auto& s) { s.SetTeilermarkierung(false); }, Replace(Defaults, ";TEM", "")},
        {[](auto& s) { s.SetScheibentext(""); }, Replace(Defaults, ";DRT=Text", "")},
        {[](auto& s) { s.SetScheibentext(" "); }, Replace(Defaults, "DRT=Text", "DRT= ")},
        {[](auto& s) {
             // With all three switched off, the string ends in "KSD" with no trailing semicolon.
             s.SetScheibenaufdruck(false);
             s.SetTeilermarkierung(false);
             s.SetScheibentext("");
         },
         "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;KSD"},
    };
    for (const auto& c : cases) EXPECT_EQ(With(c.change), c.expected);
}

TEST(Rm3WinSettingsString, ShotsPerTargetMustBeAWholeNumber)
{
    TRm3WinInitstring s;
    s.SetScheibenschusszahl("3");
    // A text that is not a whole number, including an empty one, throws EConvertError. The value
    // set before it, "3", stays in place.
    EXPECT_THROW(s.SetScheibenschusszahl("drei"), EConvertError);
    EXPECT_THROW(s.SetScheibenschusszahl(""), EConvertError);
    EXPECT_EQ(s.Scheibenschusszahl(), "3");
}

TEST(Rm3WinSettingsString, AssignCopiesAllTwelveSettings)
{
    TRm3WinInitstring a, b;
    a.SetScheibentyp(stGK5);
    a.SetRingauswertung(raKR);
    a.SetKalibereinstellung(kl45);
    a.SetRingberechnung(rbMI);
    a.SetTeilerauswertung(taHT);
    a.SetTeilergrenze("99");
    a.SetScheibenschusszahl("4");
    a.SetGesamtschusszahl("40");
    a.SetZwischensummenschusszahl("2");
    a.SetScheibenaufdruck(false);
    a.SetTeilermarkierung(false);
    a.SetScheibentext("Verein");
    // Assign must copy every setting, including the ones that change only part of the string.
    b.Assign(a);
    EXPECT_EQ(b.BuildString(), a.BuildString());
    // Checked on its own because rbMI does not change the built string, so comparing strings alone
    // would not catch a missed copy.
    EXPECT_EQ(b.Ringberechnung(), rbMI);
}
