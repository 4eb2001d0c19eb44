// The match sheet as the output dialog fills it from a real club database.
#include "reports/MatchSheet.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {
// Row r of a block as "Passnr|Name|Streifennr|Ergebnis"; an empty row as "".
std::string Zeile(const MatchSheet& s, MatchSheet::Side side, int r)
{
    // Zeile joins the text of every column with '|' and tracks in leer whether all of them were
    // empty, so a blank row compares as "" rather than as a string of bare separators.
    std::string t;
    bool leer = true;
    for (int c = 0; c < MatchSheet::Spalten; ++c) {
        const AnsiString& z = s.Text(side, MatchSheet::Column(c), r);
        if (!z.IsEmpty()) leer = false;
        // The separator goes before every column but the first, so n columns give n-1 bars.
        if (c) t += '|';
        t += z.str();
    }
    return leer ? std::string() : t;
}

using Block = std::map<int, std::string>;  // rows not named are empty

void ExpectBlock(const MatchSheet& s, MatchSheet::Side side, const Block& erwartet, const std::string& fall)
{
    // Every row up to MatchSheet::Zeilen is checked, not only the expected ones, so a stray line
    // in any row fails the case.
    for (int r = 0; r < MatchSheet::Zeilen; ++r) {
        const auto it = erwartet.find(r);
        EXPECT_EQ(Zeile(s, side, r), it == erwartet.end() ? "" : it->second)
            << fall << (side == MatchSheet::Heim ? " home" : " guest") << " row " << r;
    }
}

// H and G take the line-up position (Ergnr) first so the case tables read in sheet order, then
// place it fifth in the TestShooter; the leading 1 or 0 marks home or guest.
TestShooter H(int ergnr, int pass, const char* name, const char* lane, int ringe, int zehntel = 0)
{
    return {1, pass, name, lane, ergnr, ringe, zehntel};
}
TestShooter G(int ergnr, int pass, const char* name, const char* lane, int ringe, int zehntel = 0)
{
    return {0, pass, name, lane, ergnr, ringe, zehntel};
}

// Five home shooters and three guests, strength 4: the example of the best-four rule.
void FuenfGegenDrei(int tindex)
{
    // Guests use Ergnr 0, 1 and 3, leaving position 2 empty; that gap is what the line-up-order
    // case shows. Home best four: 97+95+90+88 = 370, with Emil's 80 left out; guests: 91+85+93 =
    // 269.
    for (const TestShooter& s : {H(0, 11, "Anna", "1", 90), H(1, 12, "Bert", "2", 95), H(2, 13, "Carl", "3", 88),
                                 H(3, 14, "Dora", "4", 97), H(4, 15, "Emil", "5", 80), G(0, 21, "Gabi", "6", 91),
                                 G(1, 22, "Hans", "7", 85), G(3, 23, "Ida", "8", 93)})
        InsertTestErgebnis(tindex, s);
}

// One table row: a setup that fills the database and returns the Tindex, the expected home and
// guest blocks, and the two totals as they must appear in MatchView.
struct SheetCase {
    const char* name;
    std::function<int()> setup;  // returns the Tindex to load
    Block heim, gast;
    const char* summeHeim;
    const char* summeGast;
};

// Across the cases, a strength of n puts the separator in row n, the team total in row n+1 and the
// shooters beyond the strength from row n+3 on, after a blank row.
const SheetCase kFaelle[] = {
    {"best four of five, three guests",
     [] {
         // Strength 4 with the last argument 1 sorts by best result: Dora 97, Bert 95, Anna 90,
         // Carl 88 fill rows 0 to 3, and Emil lands in row 7.
         InsertTestMannschaft(1, 0, "Heim I", "Gast I", 4, 1);
         FuenfGegenDrei(1);
         return 1;
     },
     {{0, "14|Dora|4|  97"}, {1, "12|Bert|2|  95"}, {2, "11|Anna|1|  90"}, {3, "13|Carl|3|  88"}, {4, "|||----------"},
      {5, "||Mannschaft:| 370"}, {7, "15|Emil|5|  80"}},
     // Fewer shooters than the strength: separator and total of the three still in rows 4 and 5.
     {{0, "23|Ida|8|  93"}, {1, "21|Gabi|6|  91"}, {2, "22|Hans|7|  85"}, {4, "|||----------"}, {5, "||Mannschaft:| 269"}},
     " 370", " 269"},
    {"best two with exactly two home shooters and one guest",
     [] {
         // Strength 2: home 95+90 = 185 in row 3. The single guest leaves row 1 empty, yet the
         // separator and total still sit in rows 2 and 3.
         InsertTestMannschaft(7, 0, "Heim", "Gast", 2, 1);
         for (const TestShooter& s : {H(0, 1, "A", "1", 90), H(1, 2, "B", "2", 95), G(0, 3, "C", "3", 88)})
             InsertTestErgebnis(7, s);
         return 7;
     },
     {{0, "2|B|2|  95"}, {1, "1|A|1|  90"}, {2, "|||----------"}, {3, "||Mannschaft:| 185"}},
     {{0, "3|C|3|  88"}, {2, "|||----------"}, {3, "||Mannschaft:|  88"}},
     " 185", "  88"},
    {"first four in line-up order, a gap in the guests",
     [] {
         // The same shooters with the last argument 0 keep line-up order, so Ida, with Ergnr 3,
         // stays in row 3 and row 2 stays empty. The totals do not change.
         InsertTestMannschaft(1, 0, "Heim I", "Gast I", 4, 0);
         FuenfGegenDrei(1);
         return 1;
     },
     {{0, "11|Anna|1|  90"}, {1, "12|Bert|2|  95"}, {2, "13|Carl|3|  88"}, {3, "14|Dora|4|  97"}, {4, "|||----------"},
      {5, "||Mannschaft:| 370"}, {7, "15|Emil|5|  80"}},
     {{0, "21|Gabi|6|  91"}, {1, "22|Hans|7|  85"}, {3, "23|Ida|8|  93"}, {4, "|||----------"}, {5, "||Mannschaft:| 269"}},
     " 370", " 269"},
    {"tenths",
     [] {
         // Zehntelflag on discipline 1, the discipline this match uses, makes the sheet show the
         // tenths value: 953 prints as 95.3. B's whole rings (9) are ignored in favour of 95,
         // which prints as 9.5. Home in line-up order: 95.3+9.5 = 104.8, and C goes to row 5.
         // Guests: 100.0+99.9 = 199.9.
         VereinDb.Exec("UPDATE Disznamen SET Zehntelflag = 1 WHERE Nr = 1;");
         InsertTestMannschaft(2, 1, "Heim", "Gast", 2, 0);
         for (const TestShooter& s : {H(0, 1, "A", "1", 95, 953), H(1, 2, "B", "2", 9, 95), H(2, 3, "C", "3", 100, 1001),
                                      G(0, 4, "D", "4", 100, 1000), G(1, 5, "E", "5", 99, 999)})
             InsertTestErgebnis(2, s);
         return 2;
     },
     {{0, "1|A|1|95.3"}, {1, "2|B|2| 9.5"}, {2, "|||----------"}, {3, "||Mannschaft:|104.8"}, {5, "3|C|3|100.1"}},
     {{0, "4|D|4|100.0"}, {1, "5|E|5|99.9"}, {2, "|||----------"}, {3, "||Mannschaft:|199.9"}},
     "104.8", "199.9"},
    {"tenths rank by tenths, not by whole rings",
     [] {
         // A has more whole rings than B (100 to 99) but fewer tenths (103.0 to 108.0), so B ranks
         // first. The total is 211.0; with no guests their total is " 0.0".
         VereinDb.Exec("UPDATE Disznamen SET Zehntelflag = 1 WHERE Nr = 1;");
         InsertTestMannschaft(6, 1, "Heim", "Gast", 2, 1);
         for (const TestShooter& s : {H(0, 1, "A", "1", 100, 1030), H(1, 2, "B", "2", 99, 1080), H(2, 3, "C", "3", 98, 1000)})
             InsertTestErgebnis(6, s);
         return 6;
     },
     {{0, "2|B|2|108.0"}, {1, "1|A|1|103.0"}, {2, "|||----------"}, {3, "||Mannschaft:|211.0"}, {5, "3|C|3|100.0"}},
     {{2, "|||----------"}, {3, "||Mannschaft:| 0.0"}},
     "211.0", " 0.0"},
    {"strength 15 in line-up order",
     [] {
         // The rings cycle 90, 91, 92, so the sum is 5*(90+91+92) = 1365, which fills the
         // four-character total with no leading space.
         InsertTestMannschaft(3, 0, "Heim", "Gast", 15, 0);
         for (int i = 0; i < 15; ++i) InsertTestErgebnis(3, H(i, 100 + i, "S", "1", 90 + i % 3));
         return 3;
     },
     [] {
         Block b;
         for (int i = 0; i < 15; ++i) b[i] = std::to_string(100 + i) + "|S|1|  9" + std::to_string(i % 3);
         b[15] = "|||----------";
         b[16] = "||Mannschaft:|1365";
         return b;
     }(),
     {{15, "|||----------"}, {16, "||Mannschaft:|   0"}},
     "1365", "   0"},
    {"strength beyond 15 still keeps the total on the sheet",
     [] {
         // Strength 20 with only 15 shooters still puts the separator and total in rows 15 and 16,
         // the same rows as strength 15. The total is 15*90 = 1350.
         InsertTestMannschaft(4, 0, "Heim", "Gast", 20, 0);
         for (int i = 0; i < 15; ++i) InsertTestErgebnis(4, H(i, 100 + i, "S", "1", 90));
         return 4;
     },
     [] {
         Block b;
         for (int i = 0; i < 15; ++i) b[i] = std::to_string(100 + i) + "|S|1|  90";
         b[15] = "|||----------";
         b[16] = "||Mannschaft:|1350";
         return b;
     }(),
     {{15, "|||----------"}, {16, "||Mannschaft:|   0"}},
     "1350", "   0"},
    {"negative strength counts nobody",
     [] {
         // A negative strength counts nobody: the separator goes to row 0, the total to row 1 and
         // stays 0, and the one shooter is listed from row 3.
         InsertTestMannschaft(5, 0, "Heim", "Gast", -3, 0);
         InsertTestErgebnis(5, H(0, 7, "S", "1", 90));
         return 5;
     },
     {{0, "|||----------"}, {1, "||Mannschaft:|   0"}, {3, "7|S|1|  90"}},
     {{0, "|||----------"}, {1, "||Mannschaft:|   0"}},
     "   0", "   0"},
    {"no match",
     [] { return -1; },
     {{0, "|||----------"}, {1, "||Mannschaft:|   0"}},
     {{0, "|||----------"}, {1, "||Mannschaft:|   0"}},
     "   0", "   0"},
};

TEST(ReportsSheet, TableOfCases)
{
    for (const SheetCase& c : kFaelle) {
        std::filesystem::remove("Pelk32.db");  // each case on a fresh club database
        // db lives only for this iteration, so its destructor runs before the next case removes
        // the file.
        TestDatabases db;
        const int tindex = c.setup();
        // The sums are checked apart from the total rows; they carry the same padding, for example
        // " 370".
        const MatchView v = LoadMatchView(tindex);
        ExpectBlock(v.sheet, MatchSheet::Heim, c.heim, c.name);
        ExpectBlock(v.sheet, MatchSheet::Gast, c.gast, c.name);
        EXPECT_EQ(v.SummeHeim.str(), c.summeHeim) << c.name;
        EXPECT_EQ(v.SummeGast.str(), c.summeGast) << c.name;
    }
}

TEST(ReportsSheet, TieKeepsBothShootersAndTheirSum)
{
    TestDatabases db;
    // Uta and Vic tie at 95 for two places. Their order is not fixed here, so the two rows are
    // compared as a set. Their total is 190, and Tim goes to row 5.
    InsertTestMannschaft(1, 0, "Heim", "Gast", 2, 1);
    for (const TestShooter& s : {H(0, 1, "Tim", "1", 90), H(1, 2, "Uta", "2", 95), H(2, 3, "Vic", "3", 95)})
        InsertTestErgebnis(1, s);
    const MatchView v = LoadMatchView(1);
    const std::set<std::string> oben = {Zeile(v.sheet, MatchSheet::Heim, 0), Zeile(v.sheet, MatchSheet::Heim, 1)};
    EXPECT_EQ(oben, (std::set<std::string>{"2|Uta|2|  95", "3|Vic|3|  95"}));
    EXPECT_EQ(Zeile(v.sheet, MatchSheet::Heim, 3), "||Mannschaft:| 190");
    EXPECT_EQ(Zeile(v.sheet, MatchSheet::Heim, 5), "1|Tim|1|  90");
}

// A result table whose columns hold text, as an older or foreign database may have it:
// "95" must not rank above "100", in whole rings and in tenths.
TEST(ReportsSheet, ResultsStoredAsTextRankByNumber)
{
    // The test runs once with whole rings and once with tenths, each on a fresh database.
    for (const bool zehntel : {false, true}) {
        std::filesystem::remove("Pelk32.db");
        TestDatabases db;
        // The result table is replaced by one whose result columns are TEXT. Compared as text,
        // "95" would come before "100".
        VereinDb.Exec("DROP TABLE Ergebnisse;");
        VereinDb.Exec("CREATE TABLE Ergebnisse (Tindex INTEGER, Heimflag INTEGER, Passnr TEXT, Sname TEXT, Streifennr TEXT, "
                      "Ergsumme TEXT, Ergsumme_z TEXT, Sbtyp INTEGER, Ergnr INTEGER);");
        // Discipline 0 is the one the match below uses; the bound value switches its tenths
        // display.
        VereinDb.Exec("UPDATE Disznamen SET Zehntelflag = ? WHERE Nr = 0;", {SqlInt(zehntel ? 1 : 0)});
        InsertTestMannschaft(1, 0, "Heim", "Gast", 2, 1);
        // The three rows differ only in the result column that this pass reads. Ranked by number,
        // 100 and 99 make the best two: 199 in whole rings, or 10.0+9.9 = 19.9 in tenths; 95 falls
        // to row 5.
        for (const char* r : {"95", "100", "99"})
            VereinDb.Exec(zehntel ? "INSERT INTO Ergebnisse VALUES (1, 1, '5', 'X', '1', '0', ?, 0, 0);"
                                  : "INSERT INTO Ergebnisse VALUES (1, 1, '5', 'X', '1', ?, '0', 0, 0);",
                          {SqlText(r)});
        const MatchView v = LoadMatchView(1);
        const char* const soll[] = {zehntel ? "5|X|1|10.0" : "5|X|1| 100", zehntel ? "5|X|1| 9.9" : "5|X|1|  99",
                                    zehntel ? "||Mannschaft:|19.9" : "||Mannschaft:| 199", zehntel ? "5|X|1| 9.5" : "5|X|1|  95"};
        EXPECT_EQ(Zeile(v.sheet, MatchSheet::Heim, 0), soll[0]) << zehntel;
        EXPECT_EQ(Zeile(v.sheet, MatchSheet::Heim, 1), soll[1]) << zehntel;
        EXPECT_EQ(Zeile(v.sheet, MatchSheet::Heim, 3), soll[2]) << zehntel;
        EXPECT_EQ(Zeile(v.sheet, MatchSheet::Heim, 5), soll[3]) << zehntel;
    }
}

TEST(ReportsSheet, TitleSortNoteAndMatchList)
{
    TestDatabases db;
    InsertTestMannschaft(1, 0, "Heim I", "Gast I", 4, 1, 2);
    InsertTestMannschaft(3, 1, "Heim III", "Gast III", 4, 0, 2);
    // Discipline 7 has no row in Disznamen. This match is missing from LoadMatchList, yet
    // GetTindex still counts it, as the positions below show.
    InsertTestMannschaft(2, 7, "Ohne", "Disziplin", 4, 0, 2);  // no discipline row
    VereinDb.Exec("UPDATE Mannschaft SET Mklname = 'Kreisklasse', Dgnr = 3 WHERE Tindex = 1;");

    const MatchView besten = LoadMatchView(1);
    EXPECT_EQ(besten.Titel.str(), "Rundenwettkampf Testbezirk, Luftgewehr\nKlasse Kreisklasse\nWettkampf Nr. 3 am 01.10.2026");
    EXPECT_EQ(besten.Sortierhinweis.str(), "Mannschaft sortiert nach den besten Ringergebnissen");
    // Tindex 3 keeps line-up order (last flag 0), so its sort note is a single space instead of
    // the best-results text.
    EXPECT_EQ(LoadMatchView(3).Sortierhinweis.str(), " ");

    const auto liste = LoadMatchList();
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].Tindex, 3);
    EXPECT_EQ(liste[0].Text.str(), "Luftpistole 2007/2008, Klasse: , Durchgang Nr.1, Heim III - Gast III");
    EXPECT_EQ(liste[1].Tindex, 1);

    // Positions -1 and 3 lie outside the three matches and give -1. The inverse, PositionOfTindex,
    // is checked only where a Tindex exists.
    const struct { int n; int tindex; } positionen[] = {{-1, -1}, {0, 3}, {1, 2}, {2, 1}, {3, -1}};
    for (const auto& p : positionen) {
        EXPECT_EQ(GetTindex(p.n), p.tindex) << p.n;
        if (p.tindex >= 0) {
            EXPECT_EQ(PositionOfTindex(p.tindex), p.n);
        }
    }
}
}
