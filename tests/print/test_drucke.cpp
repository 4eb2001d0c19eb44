// The match prints drawn onto the recording canvas.
#include "data/Database.h"
#include "lineup/AufstellungStore.h"
#include "platform/RecordingCanvas.h"
#include "reports/DruckSchuesse.h"
#include "reports/Druckrahmen.h"
#include "reports/Ergebnisgrafik.h"
#include "reports/Mannschaftsaufstellungsdruck.h"
#include "reports/MatchDrucke.h"
#include "reports/Teilerwertungsdruck.h"
#include "support/DruckMatch.h"
#include "support/Fixtures.h"

#include <QRegularExpression>
#include <functional>

#include <gtest/gtest.h>

namespace {
struct Aufnahme {
    std::shared_ptr<PrintRecording> rec = std::make_shared<PrintRecording>();
    RecordingCanvas canvas{rec};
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
    static const QRegularExpression datum(R"(^\d\d/\d\d/\d{4}/\d\d:\d\d$)");
    for (std::size_t i = p.ops.size(); i-- > 0;)
        if (p.ops[i].kind == PrintOp::Text && datum.match(p.ops[i].text).hasMatch()) return i;
    ADD_FAILURE() << "page without footer";
    return p.ops.size();
}

const PrintOp& Text(const PrintPage& p, const QString& t)
{
    const PrintOp* o = p.FindText(t);
    static const PrintOp keiner;
    EXPECT_NE(o, nullptr) << t.toStdString();
    return o ? *o : keiner;
}
}

// ---- report to the competition leader -------------------------------------------------------

struct MeldungFall {
    const char* name;
    int n;
};

class MeldungTabellen : public testing::TestWithParam<MeldungFall> {};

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
                EXPECT_NEAR(abstand, Trunc(0.95 * v) - Trunc(0.9 * v) + 2 * Trunc(1.1 * v), 3) << r;
            }
            else EXPECT_NEAR(abstand, 0.95 * v, 1) << r;
        }
        for (const PrintOp* o : pass) EXPECT_EQ(o->x1, L);
    }
    const auto summen = Texte(p, " ?9[01]| 89");
    ASSERT_EQ(summen.size(), 4u * 30);
    for (std::size_t i = 0; i < summen.size(); ++i) EXPECT_EQ(summen[i]->x1, L + (47 + 4 * int(i % 4 + 1)) * u) << i;

    // Each total stands below its short rule, right-aligned at 80 units.
    const auto heim = Texte(p, "10\\d\\d");
    const PrintOp* summe = nullptr;  // the first text of the total after the last counting row
    for (const PrintOp& o : p.ops)
        if (!summe && o.kind == PrintOp::Text && o.y1 > heim[n - 1]->y1 &&
            o.text == m.sheet.Text(MatchSheet::Heim, MatchSheet::Ergebnis, n + 1).ToQString())
            summe = &o;
    ASSERT_NE(summe, nullptr);
    EXPECT_EQ(summe->Right(), L + 80 * u);
    EXPECT_GT(summe->y1, heim[n - 1]->y1);
    if (n < 15) {
        EXPECT_LT(summe->y1, heim[n]->y1);
    }

    // The guest table ends above the signature lines.
    const auto linien = Texte(p, "_{30}");
    ASSERT_EQ(linien.size(), 2u);
    EXPECT_LT(Texte(p, "20\\d\\d").back()->Bottom(), linien[0]->y1);
    EXPECT_EQ(linien[1]->Right(), p.width - 8 * u - u);
}

INSTANTIATE_TEST_SUITE_P(Staerken, MeldungTabellen,
                         testing::Values(MeldungFall{"Einer", 1}, MeldungFall{"Vier", 4}, MeldungFall{"Fuenfzehn", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BriefLeiterFall {
    const char* name;
    DruckMatchForm form;
    bool fax, mail;
};

class MeldungLeiter : public testing::TestWithParam<BriefLeiterFall> {};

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
        EXPECT_EQ(kennung.y1, Trunc(Trunc(y0 + 7 * v + 1.2 * v) + 3 * v + 3.5 * v));
    } else {
        EXPECT_EQ(kennung.y1, Trunc(y0 + 7 * v + 3.5 * v));  // the address block's 4.2 v left out
    }
}

INSTANTIATE_TEST_SUITE_P(Leiter, MeldungLeiter,
                         testing::Values(BriefLeiterFall{"FaxUndMail", {}, true, true},
                                         BriefLeiterFall{"NurFax", {.mail = ""}, true, false},
                                         BriefLeiterFall{"NurMail", {.fax = ""}, false, true},
                                         BriefLeiterFall{"KeinLeiter", {.leiter = false}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    DruckSerienSummen(d, "", "5", merke);   // no pass number: no sums
    DruckSerienSummen(d, "0", "5", merke);
    EXPECT_EQ(t, (std::vector<std::string>{" 99", "100.2"}));
}

// ---- result list ----------------------------------------------------------------------------

class ListeSerien : public testing::TestWithParam<int> {};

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
    EXPECT_EQ(summe.Right(), p.width - 2 * u - 2 * (8 / std::max(A, 2)) * u - 2 * u);
    for (int k = 0; k < A; ++k) {
        EXPECT_GT(kopf[k]->x1, bahn.Right()) << k;
        EXPECT_LT(kopf[k]->Right(), summe.x1) << k;
        if (k) {
            EXPECT_GT(kopf[k]->x1, kopf[k - 1]->Right()) << k;
        }
    }
    if (A == 4) {
        const int L = Trunc(4 * u + 2.8 * 2 * u);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(kopf[k - 1]->x1, L + (48 + 5 * k) * u) << k;
    }
    // Every shooter row's sums stand one unit left of their heading, inside the table.
    const auto zeilen = Texte(p, " ?\\d{2,3}");
    for (const PrintOp* o : zeilen) EXPECT_LT(o->Right(), summe.Right() + 1) << o->text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Serien, ListeSerien, testing::Range(1, 7),
                         [](const auto& info) { return "A" + std::to_string(info.param); });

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
    const char* name;
    DruckMatchForm form;
    PrintCanvas::Orientation lage;
    std::vector<int> panelzeilen;  // rows of panels on each page
};

class GrafikSeiten : public testing::TestWithParam<GrafikFall> {};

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
        EXPECT_NE(a.rec->pages.back().FindText(U("Jörg Müller 15, 15")), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seiten, GrafikSeiten,
    testing::Values(GrafikFall{"VierSerienHoch", {.serien = 4}, PrintCanvas::Portrait, {4, 6, 5}},
                    GrafikFall{"FuenfSerienQuer", {.serien = 5}, PrintCanvas::Landscape, {2, 4, 4, 4, 1}},
                    GrafikFall{"SechsSerienQuerZehntel", {.serien = 6, .zehntel = true}, PrintCanvas::Landscape, {2, 4, 4, 4, 1}},
                    GrafikFall{"EinSchuetzeJeTeam", {.heim = 1, .gast = 1}, PrintCanvas::Portrait, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Grafik, TableColumnsAndTheGuestOnlyRow)
{
    DruckMatch m({.heim = 3, .gast = 6});
    Aufnahme a;
    ASSERT_EQ(PrintErgebnisgrafik(m.sheet, m.daten, a.canvas), 1);
    const PrintPage& p = a.Seite();
    const int u = a.u();
    // Portrait, four series without tenths: sums at 28, 32, 36 and 40 units right of the left edge.
    const PrintOp& pass = Text(p, "1001");
    EXPECT_EQ(pass.x1, 2 * u + Trunc(0.6 * u));
    for (int k = 1; k <= 4; ++k) {
        bool gefunden = false;
        for (const PrintOp& o : p.ops)
            gefunden |= o.kind == PrintOp::Text && o.y1 == pass.y1 && o.x1 == 2 * u + (24 + 4 * k) * u;
        EXPECT_TRUE(gefunden) << k;
    }
    // Guest row 5 (sheet row 8) has no home shooter: its panel still gets drawn, in the right half.
    const PrintOp& nurGast = Text(a.rec->pages.back(), U("Ärmel Straße 6, 26"));
    EXPECT_GT(nurGast.x1, p.width / 2);
}

struct LochFall {
    const char* name;
    int typ;
    int x, y;
    double faktor;   // of s
    double radius;   // of s
};

class GrafikLoecher : public testing::TestWithParam<LochFall> {};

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
        const int cx = xs + R + Trunc(f.x * s * f.faktor), cy = ys + R + Trunc(f.y * s * f.faktor);
        EXPECT_EQ(l.x1, Trunc(cx - h));
        EXPECT_EQ(l.y1, Trunc(cy - h));
        EXPECT_EQ(l.x2, Trunc(cx + h));
        EXPECT_EQ(l.y2, Trunc(cy + h));
    } else {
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
    [](const auto& info) { return std::string(info.param.name); });

// ---- line-up sheet --------------------------------------------------------------------------

struct BlattFall {
    const char* name;
    int sortflag;
    const char* staerke;
    int luecke;  // row after which the wider gap follows, -1 none
};

class Aufstellungsblatt : public testing::TestWithParam<BlattFall> {};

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
    EXPECT_EQ(d.Bezeichnung.str(), Ansi("Luftgewehr Schüler"));
    EXPECT_EQ(d.Dgnr, 0);
    Aufnahme a;
    ASSERT_EQ(PrintMannschaftsaufstellung(aufst, d, a.canvas), 1);
    const PrintPage& p = a.Seite();
    const int v = a.v();
    EXPECT_NE(p.FindText("Durchgang Nr.0 am "), nullptr);
    const auto spur = Texte(p, "_{15}");
    ASSERT_EQ(spur.size(), 30u - 1 + 1);  // the lane of row 2 is empty too
    EXPECT_EQ(Texte(p, "_{12}").size(), 29u);
    EXPECT_EQ(Texte(p, "_{33}").size(), 29u);
    const PrintOp& pass = Text(p, "1003");
    EXPECT_EQ(pass.y1, spur[2]->y1);
    for (int team = 0; team < 2; ++team)
        for (int r = 1; r < 15; ++r) {
            const int abstand = spur[team * 15 + r]->y1 - spur[team * 15 + r - 1]->y1;
            EXPECT_NEAR(abstand, r - 1 == f.luecke ? 2.0 * v : 1.3 * v, 1) << team << " " << r;
        }
}

INSTANTIATE_TEST_SUITE_P(Luecke, Aufstellungsblatt,
                         testing::Values(BlattFall{"DieErstenVier", 0, "4", 3}, BlattFall{"DieBesten", 1, "4", -1},
                                         BlattFall{"LeereStaerkeWieVier", 0, "", 3}, BlattFall{"DieErstenSechs", 0, "6", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- every print: inside the page, body above the footer, footer last ---------------------

struct InvarianteFall {
    const char* name;
    DruckMatchForm form;
    std::function<int(DruckMatch&, PrintCanvas&)> drucken;
    const char* fussBeginn;  // first text of the foot
};

class JederDruck : public testing::TestWithParam<InvarianteFall> {};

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
        for (std::size_t i = 0; i < p.ops.size() && fuss == p.ops.size(); ++i)
            if (p.ops[i].kind == PrintOp::Text && fussText.match(p.ops[i].text).hasMatch()) fuss = i;
        ASSERT_LT(fuss, p.ops.size()) << "page " << s << " has no foot";
        for (std::size_t i = 0; i < fuss; ++i)
            EXPECT_LE(p.ops[i].Bottom(), p.ops[fuss].Top()) << "page " << s << " " << p.ops[i].text.toStdString();
        EXPECT_EQ(p.ops.back().text, U("Ein Ausdruck von Pelkora.exe, einer Software für den Schießsport von Tarvik")) << s;
    }
}

namespace {
int Meldung(DruckMatch& m, PrintCanvas& c) { return PrintErgebnismeldung(m.sheet, m.daten, c); }
int Liste(DruckMatch& m, PrintCanvas& c) { return PrintErgebnisliste(m.sheet, m.daten, c); }
int Grafik(DruckMatch& m, PrintCanvas& c) { return PrintErgebnisgrafik(m.sheet, m.daten, c); }
int Teiler(DruckMatch& m, PrintCanvas& c)
{
    return PrintTeilerwertung(c, m.sheet, m.daten.Mschnameheim, m.daten.Mschnamegast, m.daten);
}
int Blatt(DruckMatch& m, PrintCanvas& c)
{
    Aufstellung a;
    a.Mschnameheim = m.daten.Mschnameheim;
    a.Mschnamegast = m.daten.Mschnamegast;
    a.Mschstaerke = "4";
    for (int r = 0; r < kAufstellungZeilen; ++r) a.Heim[r] = {"1234567890", std::string(29, 'W'), "123456789012"};
    return PrintMannschaftsaufstellung(a, DruckDatenAusAufstellung(a), c);
}
constexpr const char* kDatum = R"(\d\d/\d\d/\d{4}/\d\d:\d\d)";
}

INSTANTIATE_TEST_SUITE_P(
    Drucke, JederDruck,
    testing::Values(InvarianteFall{"MeldungVoll", {.mschstaerke = 15, .serien = 6}, Meldung, "_{30}"},
                    InvarianteFall{"MeldungEinSchuetzeEineSerie", {.mschstaerke = 1, .serien = 1, .zehntel = true}, Meldung, "_{30}"},
                    InvarianteFall{"ListeEineSerie", {.serien = 1}, Liste, kDatum},
                    InvarianteFall{"ListeSechsSerienZehntel", {.mschstaerke = 15, .serien = 6, .zehntel = true}, Liste, kDatum},
                    InvarianteFall{"GrafikHoch", {.serien = 4, .zehntel = true}, Grafik, kDatum},
                    InvarianteFall{"GrafikEineSerie", {.mschstaerke = 14, .serien = 1, .scheibentyp = 3}, Grafik, kDatum},
                    InvarianteFall{"GrafikQuer", {.mschstaerke = 1, .serien = 6, .scheibentyp = 5}, Grafik, kDatum},
                    InvarianteFall{"Teilerwertung", {.mschstaerke = 15}, Teiler, kDatum},
                    InvarianteFall{"AufstellungVoll", {.heim = 0, .gast = 0}, Blatt, kDatum}),
    [](const auto& info) { return std::string(info.param.name); });
