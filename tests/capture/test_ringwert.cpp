// Ring values read digit by digit, and the series sums under the ring fields.
#include "capture/Ringwert.h"

#include <gtest/gtest.h>

TEST(ErfassungRingwert, TextsReadAsWholeRingsAndTenths)
{
    struct Fall {
        const char* text;
        int ganz, zehntel;
    };
    // Ganz is the value in whole rings and Zehntel the value in tenths. A comma counts as the
    // point, and digits after the first decimal are dropped (9.75 gives 97). A missing digit
    // counts as zero (".5" gives 5, "9." gives 90). Empty or non-numeric text gives 0.
    const Fall faelle[] = {
        {"9.7", 9, 97},   {" 9.8", 9, 98},  {"9,5", 9, 95},  {"10.0", 10, 100}, {"10", 10, 100}, {"10.9", 10, 109},
        {"0.3", 0, 3},    {"", 0, 0},       {".5", 0, 5},    {"9.", 9, 90},     {"9.75", 9, 97}, {"x", 0, 0},
        {"8.1", 8, 81},   {"5.6", 5, 56},   {" 0.0", 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(RingwertGanz(f.text), f.ganz);
        EXPECT_EQ(RingwertZehntel(f.text), f.zehntel);
    }
    // Every value with one place reads back to its own digits.
    for (int z = 0; z <= 109; ++z) {
        // The width pads on the left but never cuts, so both widths of every value from 0.0 to
        // 10.9 read back unchanged.
        EXPECT_EQ(RingwertZehntel(FormatZehntel(z, 4)), z);
        EXPECT_EQ(RingwertZehntel(FormatZehntel(z, 2)), z);
    }
}

TEST(ErfassungRingwert, TenthsAreFormattedLikePrintf)
{
    // Width 4 pads 9.8 with one blank. Width 2 leaves "9.8" whole, and 4213 overruns width 4 as
    // "421.3".
    EXPECT_EQ(FormatZehntel(98, 4), " 9.8");
    EXPECT_EQ(FormatZehntel(98, 2), "9.8");
    EXPECT_EQ(FormatZehntel(100, 4), "10.0");
    EXPECT_EQ(FormatZehntel(5, 4), " 0.5");
    EXPECT_EQ(FormatZehntel(4213, 4), "421.3");
}

TEST(ErfassungRingwert, SeriesSumsWithAndWithoutTenths)
{
    std::vector<AnsiString> f(20);
    for (int i = 0; i < 10; ++i) f[static_cast<std::size_t>(i)] = "10";
    // Twenty fields form two series of ten. The first ten fields of 10 give "100", the empty
    // second series gives "", and the total is right-aligned to four characters.
    SerienSummenTexte t = BerechneSerienSummen(f, 2, false);
    ASSERT_EQ(t.serien.size(), 2u);
    EXPECT_EQ(t.serien[0], "100");
    EXPECT_EQ(t.serien[1], "");
    EXPECT_EQ(t.gesamt, " 100");

    std::vector<AnsiString> z(10);
    z[0] = "9.5";
    z[1] = "10.2";
    t = BerechneSerienSummen(z, 1, true);
    EXPECT_EQ(t.serien[0], "19.7");
    EXPECT_EQ(t.gesamt, "19.7");

    // Sixty shots of 10.9: 654.0 with tenths, never a float's 653.99...
    std::vector<AnsiString> voll(60, AnsiString(" 10.9"));
    // Six series of ten shots at 10.9 give 109.0 for each series and 654.0 in total.
    t = BerechneSerienSummen(voll, 6, true);
    EXPECT_EQ(t.serien[5], "109.0");
    EXPECT_EQ(t.gesamt, "654.0");

    // All zero: nothing shown.
    t = BerechneSerienSummen(std::vector<AnsiString>(10, AnsiString("0")), 1, false);
    EXPECT_EQ(t.serien[0], "");
    EXPECT_EQ(t.gesamt, "");
    // Second series only.
    std::vector<AnsiString> zweite(20);
    zweite[15] = "7";
    // Only field 15 is set, so it counts toward the second series alone.
    t = BerechneSerienSummen(zweite, 2, false);
    EXPECT_EQ(t.serien[0], "");
    EXPECT_EQ(t.serien[1], "7");
    EXPECT_EQ(t.gesamt, "   7");
}
