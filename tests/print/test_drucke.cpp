// The match prints drawn onto the recording canvas.
#include "data/Database.h"
#include "lineup/AufstellungStore.h"
#include "platform/PrintCanvasQt.h"
#include "platform/RecordingCanvas.h"
#include "reports/AusgabeMatch.h"
#include "reports/DruckSchuesse.h"
#include "reports/Druckrahmen.h"
#include "reports/Ergebnisgrafik.h"
#include "reports/Mannschaftsaufstellungsdruck.h"
#include "reports/MatchDrucke.h"
#include "reports/Teilerwertungsdruck.h"
#include "support/DruckMatch.h"
#include "support/Fixtures.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {
// A recording canvas with its recording, plus the layout units the prints are checked in: u is a
// hundredth of the page width and v a seventieth of its height, both by integer division.
struct Aufnahme {
    std::shared_ptr<PrintRecording> rec = std::make_shared<PrintRecording>();
    RecordingCanvas canvas{rec};
    // at() throws for a missing page instead of reading past the end.
    const PrintPage& Seite(std::size_t i = 0) const { return rec->pages.at(i); }
    int u() const { return canvas.PageWidth() / 100; }
    int v() const { return canvas.PageHeight() / 70; }
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Text ops of a page whose text matches, in drawing order.
std::vector<const PrintOp*> Texte(const PrintPage& p, const QString& muster)
{
    std::vector<const PrintOp*> r;
    const QRegularExpression re("^" + muster + "$");
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Text && re.match(o.text).hasMatch()) r.push_back(&o);
    return r;
}

// Index of the footer's first op: its date line, the last one on the page.
std::size_t FussBeginn(const PrintPage& p)
{
    // The date line has the form dd/dd/dddd/dd:dd; searching from the end finds the last one,
    // which the prints draw as the footer's first op.
    static const QRegularExpression datum(R"(^\d\d/\d\d/\d{4}/\d\d:\d\d$)");
    // Counting down with i-- > 0 visits every index down to 0 without an unsigned wrap.
    for (std::size_t i = p.ops.size(); i-- > 0;)
        if (p.ops[i].kind == PrintOp::Text && datum.match(p.ops[i].text).hasMatch()) return i;
    ADD_FAILURE() << "page without footer";
    // With no footer the page size is returned, so callers treat every op as body.
    return p.ops.size();
}

const PrintOp& Text(const PrintPage& p, const QString& t)
{
    const PrintOp* o = p.FindText(t);
    static const PrintOp keiner;
    EXPECT_NE(o, nullptr) << t.toStdString();
    return o ? *o : keiner;
}

// The first text op of a page that begins with `anfang`.
const PrintOp& TextAb(const PrintPage& p, const QString& anfang)
{
    // The first match in drawing order wins.
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Text && o.text.startsWith(anfang)) return o;
    ADD_FAILURE() << "no text begins with " << anfang.toStdString();
    static const PrintOp keiner;
    return keiner;
}

// Font metrics of a text op as the canvas measures them.
QFontMetricsF Metrik(const PrintOp& o, int dpi)
{
    // The one-pixel image only carries the resolution: its dots per meter are set to the dpi, so
    // the metrics come out in printer pixels; at 600 dpi 600 / 0.0254 + 0.5 gives 23622.
    static QImage bild(1, 1, QImage::Format_RGB32);
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    bild.setDotsPerMeterX(dpm);
    bild.setDotsPerMeterY(dpm);
    return QFontMetricsF(CanvasFont(o.fontName, o.fontSize, o.bold), &bild);
}

// Where the glyphs of a text op cover the page.
QRectF Tinte(const PrintOp& o, int dpi)
{
    const QFontMetricsF fm = Metrik(o, dpi);
    // tightBoundingRect is relative to the baseline, so the op's top y1 plus the ascent puts the
    // glyph box where it lands on the page.
    return fm.tightBoundingRect(o.text).translated(o.x1, o.y1 + fm.ascent());
}

// The line a text op stands on.
int Grundlinie(const PrintOp& o, int dpi) { return o.y1 + static_cast<int>(std::lround(Metrik(o, dpi).ascent())); }

// Every two texts of a page whose glyphs cover each other, as "a | b".
std::vector<std::string> Ueberdeckungen(const PrintPage& p, int dpi)
{
    // Blank texts are left out; each pair is compared once, in drawing order.
    std::vector<std::pair<const PrintOp*, QRectF>> t;
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Text && !o.text.trimmed().isEmpty()) t.push_back({&o, Tinte(o, dpi)});
    std::vector<std::string> r;
    for (std::size_t i = 0; i < t.size(); ++i)
        for (std::size_t j = i + 1; j < t.size(); ++j)
            if (t[i].second.intersects(t[j].second))
                r.push_back(t[i].first->text.toStdString() + " | " + t[j].first->text.toStdString());
    return r;
}

// The numbers of a print (pass numbers, sums, results, ring counts) with their places and sizes.
std::vector<std::string> Zahlen(const PrintRecording& rec)
{
    // A text counts as a number when it holds only digits, blanks, dots and x.
    static const QRegularExpression zahl(R"(^[\d .x]+$)");
    std::vector<std::string> r;
    for (std::size_t s = 0; s < rec.pages.size(); ++s)
        for (const PrintOp& o : rec.pages[s].ops)
            if (o.kind == PrintOp::Text && zahl.match(o.text).hasMatch())
                r.push_back(QString("%1: '%2' %3,%4 %5").arg(s).arg(o.text).arg(o.x1).arg(o.y1).arg(o.fontSize).toStdString());
    return r;
}
}

// ---- report to the competition leader -------------------------------------------------------

struct MeldungFall {
    // The team strength n the match is built with.
    const char* name;
    int n;
};

class MeldungTabellen : public testing::TestWithParam<MeldungFall> {};

// Whatever the strength, each team lists 15 pass numbers 0.95 v apart, except after row n, where
// the gap holds the total.
TEST_P(MeldungTabellen, RowsTotalAndSeriesColumnsForTheTeamStrength)
{
    const int n = GetParam().n;
    DruckMatch m({.mschstaerke = n});
    Aufnahme a;
    ASSERT_EQ(PrintErgebnismeldung(m.sheet, m.daten, a.canvas), 1);
    ASSERT_EQ(a.rec->pages.size(), 1u);
    const PrintPage& p = a.Seite();
    const int u = a.u(), v = a.v(), L = 12 * u;

    // 15 shooters a team, each row once with four series sums at 51, 55, 59 and 63 units.
    for (const char* muster : {"10\\d\\d", "20\\d\\d"}) {
        const auto pass = Texte(p, muster);
        ASSERT_EQ(pass.size(), 15u) << muster;
        for (int r = 1; r < 15; ++r) {
            const int abstand = pass[r]->y1 - pass[r - 1]->y1;
            if (r == n) {
                // For v = 100 the gap after the counting rows is 95 - 90 + 2 * 110 = 225 instead
                // of 95.
                EXPECT_NEAR(abstand, Trunc(0.95 * v) - Trunc(0.9 * v) + 2 * Trunc(1.1 * v), 3) << r;
            }
            else EXPECT_NEAR(abstand, 0.95 * v, 1) << r;
        }
        // Every pass number starts at the table's left edge L, 12 units in.
        for (const PrintOp* o : pass) EXPECT_EQ(o->x1, L);
    }
    // Each sum ends where a three-digit one beginning at its column would.
    const auto summen = Texte(p, " ?9[01]| 89");
    // Four series sums on each of the 30 rows, two teams of 15.
    ASSERT_EQ(summen.size(), 4u * 30);
    a.canvas.SetFontSize(10);
    const int dreistellig = a.canvas.TextWidth(QStringLiteral("100"));
    for (std::size_t i = 0; i < summen.size(); ++i)
        EXPECT_EQ(summen[i]->Right(), L + (47 + 4 * int(i % 4 + 1)) * u + dreistellig) << i;

    // Each total stands below its short rule, right-aligned at 80 units.
    const auto heim = Texte(p, "10\\d\\d");
    // Sheet row n + 1 holds the team's result, so the first text with that value below the last
    // counting row is the total.
    const PrintOp* summe = nullptr;  // the first text of the total after the last counting row
    for (const PrintOp& o : p.ops)
        if (!summe && o.kind == PrintOp::Text && o.y1 > heim[n - 1]->y1 &&
            o.text == m.sheet.Text(MatchSheet::Heim, MatchSheet::Ergebnis, n + 1).ToQString())
            summe = &o;
    ASSERT_NE(summe, nullptr);
    EXPECT_EQ(summe->Right(), L + 80 * u);
    EXPECT_GT(summe->y1, heim[n - 1]->y1);
    // With 15 shooters there is no row after the total to compare with.
    if (n < 15) {
        EXPECT_LT(summe->y1, heim[n]->y1);
    }

    // The guest table ends above the signature lines.
    const auto linien = Texte(p, "_{30}");
    // The two signature lines, each 30 underscores; the guest table must end above the first, and
    // the second ends 9 units inside the right edge.
    ASSERT_EQ(linien.size(), 2u);
    EXPECT_LT(Texte(p, "20\\d\\d").back()->Bottom(), linien[0]->y1);
    EXPECT_EQ(linien[1]->Right(), p.width - 8 * u - u);
}

// Strengths 1, 4 and 15: a single counting row, a typical team, and every row counting.
INSTANTIATE_TEST_SUITE_P(Staerken, MeldungTabellen,
                         testing::Values(MeldungFall{"Einer", 1}, MeldungFall{"Vier", 4}, MeldungFall{"Fuenfzehn", 15}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// A form to build the match from, and whether the fax and mail lines should appear.
struct BriefLeiterFall {
    const char* name;
    DruckMatchForm form;
    bool fax, mail;
};

class MeldungLeiter : public testing::TestWithParam<BriefLeiterFall> {};

// Every line is placed from y0, one v below the date; the fax and mail lines stack under it, the
// competition heading comes at 5 v, and the address block only with a leader.
TEST_P(MeldungLeiter, FaxAndMailLinesUnderTheDateAndTheSenderLineInPlace)
{
    const BriefLeiterFall& f = GetParam();
    DruckMatch m(f.form);
    Aufnahme a;
    ASSERT_EQ(PrintErgebnismeldung(m.sheet, m.daten, a.canvas), 1);
    const PrintPage& p = a.Seite();
    const int v = a.v();
    const PrintOp& datum = *Texte(p, "\\d\\d/\\d\\d/\\d{4}/\\d\\d:\\d\\d").at(0);
    const int y0 = datum.y1 + v;
    const PrintOp* fax = p.FindText("Fax: 0711 4711");
    const PrintOp* mail = p.FindText("Mail: leitung@gau-sued.de");
    EXPECT_EQ(fax != nullptr, f.fax);
    EXPECT_EQ(mail != nullptr, f.mail);
    if (fax) {
        EXPECT_EQ(fax->y1, y0);
    }
    if (mail) {
        EXPECT_EQ(mail->y1, f.fax ? y0 + v : y0);
    }
    EXPECT_EQ(Text(p, U("Rundenwettkampf  Gau Süd 2026/2027, SV Mühlheim 1897")).y1, y0 + 5 * v);
    const PrintOp& kennung = Text(p, "Ergebnisse Durchgang Nr.3 am 14.12.2026");
    if (f.form.leiter) {
        EXPECT_EQ(Text(p, U("Jürgen Größ")).y1, y0 + 7 * v);
        EXPECT_EQ(Text(p, U("70173  Stuttgart-Mühlhausen")).y1, Trunc(y0 + 7 * v + 1.2 * v) + 2 * v);
        // For v = 100, the round identifier lands at y0 + 1470 with the address block and at y0 +
        // 1050 without, 420 apart.
        EXPECT_EQ(kennung.y1, Trunc(Trunc(y0 + 7 * v + 1.2 * v) + 3 * v + 3.5 * v));
    } else {
        EXPECT_EQ(kennung.y1, Trunc(y0 + 7 * v + 3.5 * v));  // the address block's 4.2 v left out
    }
}

// An empty fax or mail string in the form drops that line, and without a leader neither line nor
// address is printed.
INSTANTIATE_TEST_SUITE_P(Leiter, MeldungLeiter,
                         testing::Values(BriefLeiterFall{"FaxUndMail", {}, true, true},
                                         BriefLeiterFall{"NurFax", {.mail = ""}, true, false},
                                         BriefLeiterFall{"NurMail", {.fax = ""}, false, true},
                                         BriefLeiterFall{"KeinLeiter", {.leiter = false}, false, false}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// Ten shots with tenth values 104, 98 and eight of 100: whole rings are 10, 9 and eight tens,
// summing to 99 and written " 99"; with tenths the sum is 1002, written "100.2".
TEST(DruckSerien, TenthsAndWholeRingsOfOneSeries)
{
    TestDatabases dbs;
    for (int e = 0; e < 10; ++e) {
        const int z = e == 0 ? 104 : e == 1 ? 98 : 100;
        VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, Kflag) VALUES (1, '5', ?, ?, ?, 1);",
                      {SqlInt(e), SqlInt(z / 10), SqlInt(z)});
    }
    _druck_daten d;
    d.Tindex = 1;
    d.AnzSerien = 1;
    std::vector<std::string> t;
    auto merke = [&](int, const AnsiString& s) { t.push_back(s.str()); };
    DruckSerienSummen(d, "17", "5", merke);
    d.Zehntelflag = 1;
    DruckSerienSummen(d, "17", "5", merke);
    // Neither an empty pass number nor "0" produces a sum, so only the two lines above are
    // collected.
    DruckSerienSummen(d, "", "5", merke);   // no pass number: no sums
    DruckSerienSummen(d, "0", "5", merke);
    EXPECT_EQ(t, (std::vector<std::string>{" 99", "100.2"}));
}

// ---- result list ----------------------------------------------------------------------------

class ListeSerien : public testing::TestWithParam<int> {};

// For every series count from 1 to 6, the column headings S 1, S 2 and so on appear once per team
// and stay between the lane column and the sum column without touching each other.
TEST_P(ListeSerien, SeriesColumnsStayBetweenLaneAndSumColumn)
{
    const int A = GetParam();
    DruckMatch m({.serien = A});
    Aufnahme a;
    ASSERT_EQ(PrintErgebnisliste(m.sheet, m.daten, a.canvas), 1);
    const PrintPage& p = a.Seite();
    const int u = a.u();
    const auto kopf = Texte(p, "S \\d");
    ASSERT_EQ(kopf.size(), 2u * A);
    const PrintOp& summe = *Texte(p, "Summe").at(0);
    const PrintOp& bahn = *Texte(p, "Scheibennr.").at(0);
    // The sum column's right edge moves with the count: 8 / max(A, 2) units each side, so A = 4
    // ends at W - 8 u, A = 1 at W - 12 u and A = 6 at W - 6 u.
    EXPECT_EQ(summe.Right(), p.width - 2 * u - 2 * (8 / std::max(A, 2)) * u - 2 * u);
    for (int k = 0; k < A; ++k) {
        EXPECT_GT(kopf[k]->x1, bahn.Right()) << k;
        EXPECT_LT(kopf[k]->Right(), summe.x1) << k;
        if (k) {
            EXPECT_GT(kopf[k]->x1, kopf[k - 1]->Right()) << k;
        }
    }
    if (A == 4) {
        // With four series the headings start at L + 53 u, 58 u, 63 u and 68 u.
        const int L = Trunc(4 * u + 2.8 * 2 * u);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(kopf[k - 1]->x1, L + (48 + 5 * k) * u) << k;
    }
    // Every shooter row's sums stand one unit left of their heading, inside the table.
    const auto zeilen = Texte(p, " ?\\d{2,3}");
    for (const PrintOp* o : zeilen) EXPECT_LT(o->Right(), summe.Right() + 1) << o->text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Serien, ListeSerien, testing::Range(1, 7),
                         [](const auto& fall) { return "A" + std::to_string(fall.param); });

// With strength 4 and six home shooters, home rows are 1.2 v apart and guest rows 1.3 v; the total
// of sheet row 5 lies between the fourth and fifth home rows, so the substitutes follow it.
TEST(Liste, TeamOfFourPrintsTheTotalBelowItsRuleAndTheSubstitutesAfter)
{
    DruckMatch m({.mschstaerke = 4, .heim = 6});
    Aufnahme a;
    ASSERT_EQ(PrintErgebnisliste(m.sheet, m.daten, a.canvas), 1);
    const PrintPage& p = a.Seite();
    const int v = a.v();
    const auto heim = Texte(p, "10\\d\\d");
    ASSERT_EQ(heim.size(), 6u);
    EXPECT_NEAR(heim[1]->y1 - heim[0]->y1, 1.2 * v, 1);
    const auto gast = Texte(p, "20\\d\\d");
    EXPECT_NEAR(gast[1]->y1 - gast[0]->y1, 1.3 * v, 1);
    const PrintOp& summe = Text(p, m.sheet.Text(MatchSheet::Heim, MatchSheet::Ergebnis, 5).ToQString());
    EXPECT_GT(summe.y1, heim[3]->y1);
    EXPECT_LT(summe.y1, heim[4]->y1);
}

// ---- result graphic -------------------------------------------------------------------------

struct GrafikFall {
    // Match form, the expected orientation of every page, and how many rows of panels each page
    // holds.
    const char* name;
    DruckMatchForm form;
    PrintCanvas::Orientation lage;
    std::vector<int> panelzeilen;  // rows of panels on each page
};

class GrafikSeiten : public testing::TestWithParam<GrafikFall> {};

// The page count and per-page panel rows must match the case, and every op drawn before a page's
// footer must end above the footer's top.
TEST_P(GrafikSeiten, PageBreaksKeepEveryPanelAboveTheFooter)
{
    const GrafikFall& f = GetParam();
    DruckMatch m(f.form);
    Aufnahme a;
    ASSERT_EQ(PrintErgebnisgrafik(m.sheet, m.daten, a.canvas), 1);
    ASSERT_EQ(a.rec->pages.size(), f.panelzeilen.size());
    for (std::size_t s = 0; s < a.rec->pages.size(); ++s) {
        const PrintPage& p = a.Seite(s);
        EXPECT_EQ(p.orientation, f.lage);
        // A panel's name line is "name, lane": count the home panels (a row always has a home shooter here).
        EXPECT_EQ(Texte(p, U("Jörg Müller \\d+, \\d+")).size(), std::size_t(f.panelzeilen[s])) << "page " << s;
        const std::size_t fuss = FussBeginn(p);
        for (std::size_t i = 0; i < fuss; ++i)
            EXPECT_LE(p.ops[i].Bottom(), p.ops[fuss].Top()) << "page " << s << " " << p.ops[i].text.toStdString();
    }
    // The last row of the sheet (row 17) gets its panel too.
    if (f.form.heim == 15) {
        // With 15 home shooters the last sheet row's panel must be on the last page.
        EXPECT_NE(a.rec->pages.back().FindText(U("Jörg Müller 15, 15")), nullptr);
    }
}

// Four series fit portrait pages, five or six switch to landscape with fewer panels per page, and
// one shooter a team needs a single page.
INSTANTIATE_TEST_SUITE_P(
    Seiten, GrafikSeiten,
    testing::Values(GrafikFall{"VierSerienHoch", {.serien = 4}, PrintCanvas::Portrait, {4, 6, 5}},
                    GrafikFall{"FuenfSerienQuer", {.serien = 5}, PrintCanvas::Landscape, {2, 4, 4, 4, 1}},
                    GrafikFall{"SechsSerienQuerZehntel", {.serien = 6, .zehntel = true}, PrintCanvas::Landscape, {2, 4, 4, 4, 1}},
                    GrafikFall{"EinSchuetzeJeTeam", {.heim = 1, .gast = 1}, PrintCanvas::Portrait, {1}}),
    [](const auto& fall) { return std::string(fall.param.name); });

// With three home and six guest shooters, the table's pass number and four sum columns sit at
// fixed units, and guest row 5, without a home partner, still gets a panel on the right half.
TEST(Grafik, TableColumnsAndTheGuestOnlyRow)
{
    DruckMatch m({.heim = 3, .gast = 6});
    Aufnahme a;
    ASSERT_EQ(PrintErgebnisgrafik(m.sheet, m.daten, a.canvas), 1);
    const PrintPage& p = a.Seite();
    const int u = a.u();
    // Portrait, four series without tenths: columns at 28, 32, 36 and 40 units right of the left
    // edge, each sum ending where a three-digit one would.
    const PrintOp& pass = Text(p, "1001");
    EXPECT_EQ(pass.x1, 2 * u + Trunc(0.6 * u));
    a.canvas.SetFontSize(10);
    const int dreistellig = a.canvas.TextWidth(QStringLiteral("100"));
    for (int k = 1; k <= 4; ++k) {
        bool gefunden = false;
        for (const PrintOp& o : p.ops)
            gefunden |= o.kind == PrintOp::Text && o.y1 == pass.y1 && o.Right() == 2 * u + (24 + 4 * k) * u + dreistellig;
        EXPECT_TRUE(gefunden) << k;
    }
    // Guest row 5 (sheet row 8) has no home shooter: its panel still gets drawn, in the right half.
    const PrintOp& nurGast = Text(a.rec->pages.back(), U("Ärmel Straße 6, 26"));
    EXPECT_GT(nurGast.x1, p.width / 2);
}

// Target type index, the shot's stored x and y, and the expected scale and hole radius as
// multiples of s; a scale of 0 means only containment is checked.
struct LochFall {
    const char* name;
    int typ;
    int x, y;
    double faktor;   // of s
    double radius;   // of s
};

class GrafikLoecher : public testing::TestWithParam<LochFall> {};

// Two shots are stored on series 2 of lane 3, but only the one with Kflag 1 gets a hole; the hole
// is found as the only black, width-1 ellipse over a white brush, and the canvas is left with that
// pen and brush.
TEST_P(GrafikLoecher, HolePositionAndRadiusFollowTheTargetType)
{
    const LochFall& f = GetParam();
    TestDatabases dbs;
    VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) VALUES (1, '3', 10, 9, 94, ?, ?, 1);",
                  {SqlInt(f.x), SqlInt(f.y)});
    VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) VALUES (1, '3', 11, 9, 94, 5, 5, 0);");
    Aufnahme a;
    ASSERT_TRUE(a.canvas.BeginDoc());
    _grafikdruckdaten g;
    g.Tindex = 1;
    g.Streifennr = "3";
    g.Seriennr = 2;
    g.EinheitX = a.u();
    g.RasterX = 100;
    g.Grauwert = 0x808080;
    g.Scheibentypindex = f.typ;
    const int xs = 500, ys = 700, R = SerienScheibeRadius(g.EinheitX);
    PrintSerienScheibe(&a.canvas, xs, ys, g);
    const PrintPage& p = a.Seite();
    // The last ellipse with a black pen of width 1 over a white brush is the one hole.
    std::vector<const PrintOp*> loecher;
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Ellipse && o.penColor == 0 && o.penWidth == 1 && o.brushColor == 0xFFFFFF) loecher.push_back(&o);
    ASSERT_EQ(loecher.size(), 1u);  // the shot with Kflag 0 has none
    const PrintOp& l = *loecher[0];
    EXPECT_EQ(a.canvas.PenWidth(), 1);
    EXPECT_EQ(a.canvas.BrushColor(), 0xFFFFFF);
    if (f.faktor > 0) {
        const double s = static_cast<float>(a.canvas.PageWidth() * 0.55 / 100);
        const double h = s * f.radius;
        // For the first case x = 830 times 1/166 is 5, so the centre is xs + R + Trunc(5 s); y =
        // -415 gives -2.5, so it lies above the target's centre.
        const int cx = xs + R + Trunc(f.x * s * f.faktor), cy = ys + R + Trunc(f.y * s * f.faktor);
        EXPECT_EQ(l.x1, Trunc(cx - h));
        EXPECT_EQ(l.y1, Trunc(cy - h));
        EXPECT_EQ(l.x2, Trunc(cx + h));
        EXPECT_EQ(l.y2, Trunc(cy + h));
    } else {
        // For the other types only containment is checked: the hole stays within the target's
        // square even for coordinates of 90000 and for the unknown type 9.
        EXPECT_GE(l.x1, xs);
        EXPECT_GE(l.y1, ys);
        EXPECT_LE(l.x2, xs + 2 * R);
        EXPECT_LE(l.y2, ys + 2 * R);
        EXPECT_GT(l.x2 - l.x1, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scheiben, GrafikLoecher,
    testing::Values(LochFall{"Gewehr", 0, 830, -415, 1.0 / 166, 1.39}, LochFall{"GewehrEinzel", 2, -166, 332, 1.0 / 166, 1.39},
                    LochFall{"Pistole", 3, 1260, 840, 1.0 / 420, 0.51},
                    LochFall{"ZimmerstutzenMitte", 4, 10, -20, 0, 0}, LochFall{"KK50Rand", 5, 90000, 90000, 0, 0},
                    LochFall{"KK100Weit", 6, -90000, 400, 0, 0}, LochFall{"Unbekannt", 9, 500, 500, 0, 0}),
    [](const auto& fall) { return std::string(fall.param.name); });

// ---- long names ----------------------------------------------------------------------------

namespace {
// The smallest size a fitted name may take.
constexpr int kLesbar = 7;
}

// A case name and the form that MitLangenNamen lengthens.
struct LangFall {
    const char* name;
    DruckMatchForm form;
};

class GrafikLangeNamen : public testing::TestWithParam<LangFall> {};

// Long names must not cover other text on any page, must stay within their space and keep their
// ending, and must not move a single number compared with the same match printed with short names.
TEST_P(GrafikLangeNamen, EveryNameStaysInItsSpaceAndTheNumbersInTheirPlaces)
{
    const DruckMatchForm form = MitLangenNamen(GetParam().form);
    DruckMatch m(form);
    Aufnahme a;
    ASSERT_EQ(PrintErgebnisgrafik(m.sheet, m.daten, a.canvas), 1);
    for (std::size_t s = 0; s < a.rec->pages.size(); ++s)
        EXPECT_EQ(Ueberdeckungen(a.Seite(s), a.rec->dpi), std::vector<std::string>{}) << "page " << s;

    const PrintPage& p = a.Seite();
    const bool quer = form.serien >= 5;
    // Landscape pages divide the width into 150 units instead of 100.
    const int W = p.width, u = W / (quer ? 150 : 100);
    const int R = quer ? W - 4 * u : W - u;
    // G is the home half's right limit; with W = 5000 and u = 50 in portrait it is Trunc(2550 -
    // 25) = 2525, so the home name must end by 2500.
    const int G = quer ? W / 2 + u : Trunc((W / 2 + u) - 0.5 * u);
    // The home team keeps its end ("I"), smaller or cut in the middle, inside the home half;
    // the guest team, which fits, stays whole and at its size.
    const PrintOp& heim = TextAb(p, U("Schützengesellschaft"));
    EXPECT_TRUE(heim.text.endsWith(" I")) << heim.text.toStdString();
    EXPECT_GE(heim.fontSize, kLesbar);
    EXPECT_LE(heim.Right(), G - u / 2);  // clear of the middle line
    const PrintOp& gast = Text(p, U(kKurzerGast));
    EXPECT_EQ(gast.fontSize, 14);
    // Both team names share one baseline, whatever size the home name was reduced to.
    EXPECT_EQ(Grundlinie(gast, a.rec->dpi), Grundlinie(heim, a.rec->dpi));
    EXPECT_LE(gast.Right(), R);

    // In the table the long shooter name ends before the first series sum of its row.
    const PrintOp& zeile = TextAb(p, U("Graf"));
    EXPECT_GE(zeile.fontSize, kLesbar);
    int ersteSumme = W;
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Text && Grundlinie(o, a.rec->dpi) == Grundlinie(zeile, a.rec->dpi) && o.x1 > zeile.x1 &&
            o.x1 < R - 6 * u)
            ersteSumme = std::min(ersteSumme, o.x1);
    EXPECT_LT(zeile.Right(), ersteSumme);
    EXPECT_LT(ersteSumme, W);

    // The panel's name line keeps the lane at its end and stays inside the panel; a name of
    // ordinary length stays whole, also in the narrow panel of one series.
    bool panel = false, gewoehnlich = false;
    for (const PrintPage& seite : a.rec->pages)
        for (const PrintOp& o : seite.ops)
            if (o.kind == PrintOp::Text && o.text.startsWith(U("Graf")) && o.text.endsWith(", 21")) {
                panel = true;
                EXPECT_GE(o.fontSize, kLesbar);
                EXPECT_LE(o.Right(), R);
            } else if (o.kind == PrintOp::Text && o.text == U("Ärmel Straße 2, 22")) {
                gewoehnlich = true;
            }
    EXPECT_TRUE(panel);
    EXPECT_TRUE(gewoehnlich);

    // Not one number moves: the print of the same match with short names has them all alike.
    m.Umbenennen("SV Mühlheim 1", "SG Weißenstein 2", "Ärmel Straße 1");
    Aufnahme b;
    ASSERT_EQ(PrintErgebnisgrafik(m.sheet, m.daten, b.canvas), 1);
    EXPECT_EQ(Zahlen(*a.rec), Zahlen(*b.rec));
}

INSTANTIATE_TEST_SUITE_P(Lagen, GrafikLangeNamen,
                         testing::Values(LangFall{"VierSerienHoch", {.serien = 4}},
                                         LangFall{"EineSerieHochZehntel", {.serien = 1, .zehntel = true, .heim = 3, .gast = 3}},
                                         LangFall{"SechsSerienQuerZehntel", {.serien = 6, .zehntel = true, .heim = 4, .gast = 4}}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// A long guest name and a long home name must keep every text inside the right margin, cover
// nothing else, and still be told apart under the signature lines by their endings.
TEST(MeldungLangeNamen, BothTeamsStayInsideTheLetterAndTellApart)
{
    DruckMatch m(MitLangenNamen({}, kLangerGast));
    Aufnahme a;
    ASSERT_EQ(PrintErgebnismeldung(m.sheet, m.daten, a.canvas), 1);
    const PrintPage& p = a.Seite();
    EXPECT_EQ(Ueberdeckungen(p, a.rec->dpi), std::vector<std::string>{});
    const int u = a.u(), v = a.v();
    const int L = 12 * u, RandRechts = p.width - 8 * u;
    for (const PrintOp& o : p.ops) {
        if (o.kind == PrintOp::Text) {
            EXPECT_LE(o.Right(), RandRechts) << o.text.toStdString();
        }
    }

    // Under the two signature lines: each team's name under its own line, the guest's with its "II".
    const auto linien = Texte(p, "_{30}");
    ASSERT_EQ(linien.size(), 2u);
    const PrintOp* heim = nullptr;
    const PrintOp* gast = nullptr;
    // The team names stand one v below the first signature line's baseline; the one starting at L
    // is the home team's, any other the guest's.
    const int unter = Grundlinie(*linien[0], a.rec->dpi) + v;
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Text && Grundlinie(o, a.rec->dpi) == unter) (o.x1 == L ? heim : gast) = &o;
    ASSERT_NE(heim, nullptr);
    ASSERT_NE(gast, nullptr);
    EXPECT_EQ(gast->x1, linien[1]->x1);
    EXPECT_TRUE(gast->text.endsWith(" II")) << gast->text.toStdString();
    EXPECT_TRUE(heim->text.endsWith(" I")) << heim->text.toStdString();
    EXPECT_LT(heim->Right(), linien[1]->x1);
    EXPECT_GE(gast->fontSize, kLesbar);
    // The table headings have room for the whole names.
    EXPECT_EQ(Text(p, U(kLangerGast)).fontSize, 12);
    EXPECT_EQ(Text(p, U(kLangerHeim)).fontSize, 12);

    m.Umbenennen("SV Mühlheim 1", "SG Weißenstein 2", "Ärmel Straße 1");
    Aufnahme b;
    ASSERT_EQ(PrintErgebnismeldung(m.sheet, m.daten, b.canvas), 1);
    EXPECT_EQ(Zahlen(*a.rec), Zahlen(*b.rec));
}

// ---- line-up sheet --------------------------------------------------------------------------

struct BlattFall {
    // Sort flag and team strength text of the line-up, and the row after which the wider gap must
    // follow.
    const char* name;
    int sortflag;
    const char* staerke;
    int luecke;  // row after which the wider gap follows, -1 none
};

class Aufstellungsblatt : public testing::TestWithParam<BlattFall> {};

// An empty match with one entry, pass 1003 in home row 2 with no lane; the sheet must print
// underscore placeholders for everything missing and leave a 2 v gap after the counting rows
// instead of the usual 1.3 v.
TEST_P(Aufstellungsblatt, PlaceholdersAndTheGapAfterTheTeamStrength)
{
    const BlattFall& f = GetParam();
    DruckMatch m({.heim = 0, .gast = 0});
    Aufstellung aufst;
    aufst.Diszindex = 0;
    aufst.Sortflag = f.sortflag;
    aufst.Mschstaerke = f.staerke;
    aufst.Mschnameheim = "Heim";
    aufst.Mschnamegast = "Gast";
    aufst.Heim[2] = {"1003", "Jo", ""};
    const _druck_daten d = DruckDatenAusAufstellung(aufst);
    // The discipline name and round number come from the line-up's discipline, with round 0
    // printed as Nr.0.
    EXPECT_EQ(d.Bezeichnung.str(), Ansi("Luftgewehr Schüler"));
    EXPECT_EQ(d.Dgnr, 0);
    Aufnahme a;
    ASSERT_EQ(PrintMannschaftsaufstellung(aufst, d, a.canvas), 1);
    const PrintPage& p = a.Seite();
    const int v = a.v();
    EXPECT_NE(p.FindText("Durchgang Nr.0 am "), nullptr);
    const auto spur = Texte(p, "_{15}");
    ASSERT_EQ(spur.size(), 30u - 1 + 1);  // the lane of row 2 is empty too
    // The 12- and 33-underscore placeholders belong to the 29 rows without an entry.
    EXPECT_EQ(Texte(p, "_{12}").size(), 29u);
    EXPECT_EQ(Texte(p, "_{33}").size(), 29u);
    const PrintOp& pass = Text(p, "1003");
    EXPECT_EQ(pass.y1, spur[2]->y1);
    for (int team = 0; team < 2; ++team)
        for (int r = 1; r < 15; ++r) {
            const int abstand = spur[team * 15 + r]->y1 - spur[team * 15 + r - 1]->y1;
            // Sort flag 1 makes no gap at all, and an empty strength behaves like 4, so the gap
            // follows row 4.
            EXPECT_NEAR(abstand, r - 1 == f.luecke ? 2.0 * v : 1.3 * v, 1) << team << " " << r;
        }
}

INSTANTIATE_TEST_SUITE_P(Luecke, Aufstellungsblatt,
                         testing::Values(BlattFall{"DieErstenVier", 0, "4", 3}, BlattFall{"DieBesten", 1, "4", -1},
                                         BlattFall{"LeereStaerkeWieVier", 0, "", 3}, BlattFall{"DieErstenSechs", 0, "6", 5}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---- every print: inside the page, body above the footer, footer last ---------------------

struct InvarianteFall {
    // Form, the print to run, and the pattern of the footer's first text.
    const char* name;
    DruckMatchForm form;
    std::function<int(DruckMatch&, PrintCanvas&)> drucken;
    const char* fussBeginn;  // first text of the foot
};

class JederDruck : public testing::TestWithParam<InvarianteFall> {};

// Every op lies within the page, every op before the footer's first text ends above its top, and
// each page ends with the same fixed credit line.
TEST_P(JederDruck, InsideThePageBodyAboveTheFooterFooterLast)
{
    const InvarianteFall& f = GetParam();
    DruckMatch m(f.form);
    Aufnahme a;
    ASSERT_EQ(f.drucken(m, a.canvas), 1);
    ASSERT_TRUE(a.rec->Completed());
    const QRegularExpression fussText(QString("^") + f.fussBeginn + "$");
    for (std::size_t s = 0; s < a.rec->pages.size(); ++s) {
        const PrintPage& p = a.Seite(s);
        ASSERT_FALSE(p.ops.empty());
        for (const PrintOp& o : p.ops) {
            EXPECT_GE(o.Left(), 0) << s << " " << o.text.toStdString();
            EXPECT_LE(o.Right(), p.width) << s << " " << o.text.toStdString();
            EXPECT_GE(o.Top(), 0) << s << " " << o.text.toStdString();
            EXPECT_LE(o.Bottom(), p.height) << s << " " << o.text.toStdString();
        }
        std::size_t fuss = p.ops.size();
        // The condition stops the loop at the first match.
        for (std::size_t i = 0; i < p.ops.size() && fuss == p.ops.size(); ++i)
            if (p.ops[i].kind == PrintOp::Text && fussText.match(p.ops[i].text).hasMatch()) fuss = i;
        ASSERT_LT(fuss, p.ops.size()) << "page " << s << " has no foot";
        for (std::size_t i = 0; i < fuss; ++i)
            EXPECT_LE(p.ops[i].Bottom(), p.ops[fuss].Top()) << "page " << s << " " << p.ops[i].text.toStdString();
        EXPECT_EQ(p.ops.back().text, U("Ein Ausdruck von Pelkora.exe, einer Software für den Schießsport von Tarvik")) << s;
    }
}

namespace {
// A line-up sheet of strength 4 with every home row filled with long pass, name and lane texts, so
// wide fields must also stay on the page.
int Blatt(DruckMatch& m, PrintCanvas& c)
{
    Aufstellung a;
    a.Mschnameheim = m.daten.Mschnameheim;
    a.Mschnamegast = m.daten.Mschnamegast;
    a.Mschstaerke = "4";
    for (int r = 0; r < kAufstellungZeilen; ++r) a.Heim[r] = {"1234567890", std::string(29, 'W'), "123456789012"};
    return PrintMannschaftsaufstellung(a, DruckDatenAusAufstellung(a), c);
}
// Same date pattern that FussBeginn searches for.
constexpr const char* kDatum = R"(\d\d/\d\d/\d{4}/\d\d:\d\d)";
}

// Each print at its extremes: largest and smallest team and series counts, tenths, other target
// types, and a full line-up sheet.
INSTANTIATE_TEST_SUITE_P(
    Drucke, JederDruck,
    testing::Values(InvarianteFall{"MeldungVoll", {.mschstaerke = 15, .serien = 6}, DruckeMeldung, "_{30}"},
                    InvarianteFall{"MeldungEinSchuetzeEineSerie", {.mschstaerke = 1, .serien = 1, .zehntel = true}, DruckeMeldung, "_{30}"},
                    InvarianteFall{"ListeEineSerie", {.serien = 1}, DruckeListe, kDatum},
                    InvarianteFall{"ListeSechsSerienZehntel", {.mschstaerke = 15, .serien = 6, .zehntel = true}, DruckeListe, kDatum},
                    InvarianteFall{"GrafikHoch", {.serien = 4, .zehntel = true}, DruckeGrafik, kDatum},
                    InvarianteFall{"GrafikEineSerie", {.mschstaerke = 14, .serien = 1, .scheibentyp = 3}, DruckeGrafik, kDatum},
                    InvarianteFall{"GrafikQuer", {.mschstaerke = 1, .serien = 6, .scheibentyp = 5}, DruckeGrafik, kDatum},
                    InvarianteFall{"Teilerwertung", {.mschstaerke = 15, .teilerwerte = true}, DruckeTeiler, kDatum},
                    InvarianteFall{"AufstellungVoll", {.heim = 0, .gast = 0}, Blatt, kDatum}),
    [](const auto& fall) { return std::string(fall.param.name); });

// ---- series sums of three digits at every number of series ----------------------------------

struct SummenFall {
    // A case name and the print to run.
    const char* name;
    std::function<int(DruckMatch&, PrintCanvas&)> drucken;
};

class DreistelligeSummen : public testing::TestWithParam<std::tuple<SummenFall, int>> {};

// Tenths and tens give every sum the widest form, 104.5; on each checked row the sums must be at
// least a blank apart, and their right edges must line up with those of the first row.
TEST_P(DreistelligeSummen, ABlankAtLeastBetweenTwoSumsAndTheirRightEdgesInLine)
{
    const auto& [f, A] = GetParam();
    DruckMatch m({.serien = A, .zehntel = true, .zehner = true, .heim = 3, .gast = 3});
    Aufnahme a;
    ASSERT_EQ(f.drucken(m, a.canvas), 1);
    const PrintPage& p = a.Seite();
    std::vector<int> spalten;
    // Rows whose result is not a series sum (with one series the first one's is).
    for (const char* pass : {"1002", "1003", "2002"}) {
        const int zeile = Grundlinie(Text(p, pass), a.rec->dpi);
        std::vector<const PrintOp*> summen;
        for (const PrintOp* o : Texte(p, "104\\.5"))
            if (Grundlinie(*o, a.rec->dpi) == zeile) summen.push_back(o);
        // Sorting by x puts the sums in column order before gaps and edges are compared.
        std::sort(summen.begin(), summen.end(), [](const PrintOp* x, const PrintOp* y) { return x->x1 < y->x1; });
        ASSERT_GE(summen.size(), std::size_t(A)) << pass;
        std::vector<int> rechts;
        for (std::size_t i = 0; i < summen.size(); ++i) {
            rechts.push_back(summen[i]->Right());
            if (i == 0) continue;
            a.canvas.SetFontSize(summen[i]->fontSize);
            EXPECT_GE(summen[i]->x1 - summen[i - 1]->Right(), a.canvas.TextWidth(QStringLiteral(" "))) << pass << " " << i;
        }
        if (spalten.empty()) spalten = rechts;
        EXPECT_EQ(rechts, spalten) << pass;
    }
}

// Three prints times A = 1 to 6 give 18 cases, named like Liste4.
INSTANTIATE_TEST_SUITE_P(Serien, DreistelligeSummen,
                         testing::Combine(testing::Values(SummenFall{"Meldung", DruckeMeldung}, SummenFall{"Liste", DruckeListe},
                                                          SummenFall{"Grafik", DruckeGrafik}),
                                          testing::Range(1, 7)),
                         [](const auto& fall) {
                             return std::string(std::get<0>(fall.param).name) + std::to_string(std::get<1>(fall.param));
                         });
