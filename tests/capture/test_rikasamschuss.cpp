// The record parsers of the RIKA SAG 1 and the SAM 4000 as tables of cases, on records built
// here from the machines' layout.
#include "capture/RikaSamSchuss.h"

#include <gtest/gtest.h>

namespace {
std::string Feld(std::string s, std::size_t breite)
{
    // resize cuts a longer text and pads a shorter one with blanks, so each field keeps its column
    // width and the blocks after it stay at their offsets.
    s.resize(breite, ' ');
    return s;
}

// Head: 28 characters, the count, one more; then one 24-character block per shot.
std::string RikaDatensatz(const std::string& anzahl, const std::vector<std::array<std::string, 4>>& bloecke)
{
    // The 28 head characters, a 3-wide count and ';' make 32; each block is 3+1+5+1+6+1+6 plus
    // ';', which is 24, so block k starts at 32 + 24k.
    std::string s = std::string(28, 'K') + Feld(anzahl, 3) + ";";
    for (const auto& b : bloecke) s += Feld(b[0], 3) + " " + Feld(b[1], 5) + " " + Feld(b[2], 6) + " " + Feld(b[3], 6) + ";";
    return s;
}

std::string SamDatensatz(const std::string& anzahl, const std::vector<std::array<std::string, 4>>& bloecke)
{
    // The SAM head is 28 + 2 + 1 = 31 characters. Its block is 4+1+6+1+5+1+5 plus ';', also 24,
    // with a wider ring field and a narrower count than the RIKA's.
    std::string s = std::string(28, 'K') + Feld(anzahl, 2) + ";";
    for (const auto& b : bloecke) s += Feld(b[0], 4) + " " + Feld(b[1], 6) + " " + Feld(b[2], 5) + " " + Feld(b[3], 5) + ";";
    return s;
}

// One expected shot: whether the ring and the Teiler are readable, the ring in whole rings and in
// tenths, the Teiler, x and y, and one flag that Kflag and Gflag must both equal.
struct Erwartet {
    bool lesbar, teiler;
    int32_t r, rz, teilerwert, x, y, flag;
};

void Vergleiche(const MaschinenSchuss& m, const Erwartet& e)
{
    EXPECT_EQ(m.Lesbar, e.lesbar);
    EXPECT_EQ(m.TeilerGelesen, e.teiler);
    // For an unreadable ring the ring values are not checked; every other field is compared in
    // both cases.
    if (e.lesbar) {
        EXPECT_EQ(m.Ringwert, e.r);
        EXPECT_EQ(m.Ringwert_z, e.rz);
    }
    EXPECT_EQ(m.Teilerwert, e.teilerwert);
    EXPECT_EQ(m.x, e.x);
    EXPECT_EQ(m.y, e.y);
    EXPECT_EQ(m.Kflag, e.flag);
    EXPECT_EQ(m.Gflag, e.flag);
}

struct Fall {
    const char* name;
    std::array<std::string, 4> block;
    Erwartet e;
};

std::string FallName(const testing::TestParamInfo<Fall>& i)
{
    return i.param.name;
}

class RikaBlock : public testing::TestWithParam<Fall> {};
class SamBlock : public testing::TestWithParam<Fall> {};
}

// In these cases y comes back negated, so 340 gives -340, and the Teiler is its whole part, so
// 123.4 gives 123. An unreadable Teiler zeroes x, y and the flag. Unreadable coordinates give 1000
// and -1000. A ring that is not a number, or is above 109, makes the shot unreadable, but its
// Teiler is still read.
INSTANTIATE_TEST_SUITE_P(Faelle, RikaBlock,
    testing::Values(
        Fall{"TenFour", {"104", "123.4", "120", "340"}, {true, true, 10, 104, 123, 120, -340, 1}},
        Fall{"NineFiveWithLeadingZero", {"095", "  5.0", "  -7", "  12"}, {true, true, 9, 95, 5, -7, -12, 1}},
        Fall{"Miss", {"000", "999.9", "900", "0"}, {true, true, 0, 0, 999, 900, 0, 1}},
        Fall{"TeilerFrom65000NotDrawn", {"010", "65000", "5000", "5000"}, {true, true, 1, 10, 65000, 5000, -5000, 0}},
        Fall{"TeilerQuestionMark", {"087", "?", "12", "34"}, {true, false, 8, 87, 0, 0, 0, 0}},
        Fall{"TeilerNoNumber", {"087", "1x3.4", "12", "34"}, {true, false, 8, 87, 0, 0, 0, 0}},
        Fall{"CoordinatesNoNumber", {"087", "100.0", "ab", "--"}, {true, true, 8, 87, 100, 1000, -1000, 1}},
        Fall{"RingQuestionMark", {"?", "100.0", "1", "1"}, {false, true, 0, 0, 100, 1, -1, 1}},
        Fall{"RingNoNumber", {"1a4", "100.0", "1", "1"}, {false, true, 0, 0, 100, 1, -1, 1}},
        Fall{"RingAboveTenNine", {"110", "100.0", "1", "1"}, {false, true, 0, 0, 100, 1, -1, 1}}),
    FallName);

TEST_P(RikaBlock, Shot)
{
    const auto shots = LeseRikaDatensatz(AnsiString(RikaDatensatz("1", {GetParam().block})));
    ASSERT_EQ(shots.size(), 1u);
    Vergleiche(shots[0], GetParam().e);
}

// The expected SAM Teiler is its whole part times ten: 12.3 gives 120, 7.9 gives 70 and 65000
// gives 650000. The ring must carry its point: "104" is unreadable, while "10.4" gives 10 and 104.
INSTANTIATE_TEST_SUITE_P(Faelle, SamBlock,
    testing::Values(
        Fall{"TenFour", {"10.4", "12.3", "00120", "00340"}, {true, true, 10, 104, 120, 120, -340, 1}},
        Fall{"NineEightWithBlank", {" 9.8", "  7.9", "1", "2"}, {true, true, 9, 98, 70, 1, -2, 1}},
        Fall{"MissWithKnownTeiler", {" 0.0", "1200.0", "3", "4"}, {true, true, 0, 0, 12000, 3, -4, 1}},
        Fall{"TeilerFrom65000NotDrawn", {" 1.0", "65000", "3", "4"}, {true, true, 1, 10, 650000, 3, -4, 0}},
        Fall{"TeilerQuestionMark", {" 8.7", "?", "3", "4"}, {true, false, 8, 87, 0, 0, 0, 0}},
        Fall{"CoordinatesNoNumber", {" 8.7", "10.0", "x", " "}, {true, true, 8, 87, 100, 1000, -1000, 1}},
        Fall{"RingQuestionMark", {"?", "10.0", "3", "4"}, {false, true, 0, 0, 100, 3, -4, 1}},
        Fall{"RingWithoutPoint", {"104", "10.0", "3", "4"}, {false, true, 0, 0, 100, 3, -4, 1}},
        Fall{"RingAboveTenNine", {"11.0", "10.0", "3", "4"}, {false, true, 0, 0, 100, 3, -4, 1}}),
    FallName);

TEST_P(SamBlock, ShotOnASingleTarget)
{
    // With the last argument 3, the machine's x is kept and its y is negated, as the cases above
    // expect.
    const auto shots = LeseSamDatensatz(AnsiString(SamDatensatz("1", {GetParam().block})), 3);
    ASSERT_EQ(shots.size(), 1u);
    Vergleiche(shots[0], GetParam().e);
}

TEST(SamRecord, TheTenTargetStripGivesItsCoordinatesTurned)
{
    const AnsiString d(SamDatensatz("1", {{"10.4", "12.3", "00120", "00340"}}));
    // Argument 0 swaps the axes and negates both: a machine x of 120 and y of 340 come back as x
    // -340 and y -120.
    const auto strip = LeseSamDatensatz(d, 0);
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].x, -340);
    EXPECT_EQ(strip[0].y, -120);
}

TEST(MachineRecords, ShotCountIsBoundedByTheRecord)
{
    const std::vector<std::array<std::string, 4>> zwei = {{"104", "1.0", "1", "1"}, {"095", "2.0", "2", "2"}};
    const std::vector<std::array<std::string, 4>> zweiSam = {{"10.4", "1.0", "1", "1"}, {" 9.5", "2.0", "2", "2"}};
    // Two blocks end at 32 + 48 (RIKA) or 31 + 48 (SAM). Dropping only the final ';' still gives
    // two shots. Cutting 16 characters into the second block, inside its last fields, keeps only
    // the first shot. A count beyond the blocks gives just the blocks present.
    const struct {
        const char* name;
        std::size_t rika, sam;
        std::string rikaDaten, samDaten;
    } cases[] = {
        {"AsCounted", 2, 2, RikaDatensatz(" 2 ", zwei), SamDatensatz(" 2", zweiSam)},
        {"CountAboveTheBlocks", 2, 2, RikaDatensatz("999", zwei), SamDatensatz("99", zweiSam)},
        {"LastBlockWithoutItsClosingCharacter", 2, 2, RikaDatensatz("2", zwei).substr(0, 32 + 47),
         SamDatensatz("2", zweiSam).substr(0, 31 + 47)},
        {"LastBlockCut", 1, 1, RikaDatensatz("2", zwei).substr(0, 32 + 40), SamDatensatz("2", zweiSam).substr(0, 31 + 40)},
        {"CountNoNumber", 0, 0, RikaDatensatz("x", zwei), SamDatensatz("x", zweiSam)},
        {"CountNegative", 0, 0, RikaDatensatz("-1", zwei), SamDatensatz("-1", zweiSam)},
        {"ShortHead", 0, 0, std::string(20, 'K'), std::string(20, 'K')},
        {"Empty", 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeseRikaDatensatz(AnsiString(c.rikaDaten)).size(), c.rika);
        EXPECT_EQ(LeseSamDatensatz(AnsiString(c.samDaten), 3).size(), c.sam);
    }
    // The second block's "095" reads as 95 tenths and 9 rings, so the second shot is taken from
    // its own block 24 characters on.
    const auto r = LeseRikaDatensatz(AnsiString(RikaDatensatz("2", zwei)));
    EXPECT_EQ(r[1].Ringwert_z, 95);
    EXPECT_EQ(r[1].Ringwert, 9);
}
