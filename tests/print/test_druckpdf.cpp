// Each print rendered once to a PDF and read back.
#include "lineup/AufstellungStore.h"
#include "platform/PrintCanvas.h"
#include "reports/Mannschaftsaufstellungsdruck.h"
#include "reports/MatchDrucke.h"
#include "reports/Teilerwertungsdruck.h"
#include "support/DruckMatch.h"
#include "support/PdfLesen.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include "support/Fixtures.h"

#include <gtest/gtest.h>

// One case of the table-driven print test: the print callback, the page count and orientation the
// PDF must have, and texts that must appear in its extracted text after blanks are collapsed.
struct PdfFall {
    const char* name;
    DruckMatchForm form;
    std::function<int(DruckMatch&, PrintCanvas&)> drucken;
    std::size_t seiten;
    bool quer;
    std::vector<const char*> texte;
};

namespace {
// Prints into a PDF in the working directory (and into $PELK_DRUCK_ABLAGE as name.pdf) and reads it back.
PdfInhalt DruckeUndLies(DruckMatch& m, const std::function<int(DruckMatch&, PrintCanvas&)>& drucken, const char* name)
{
    // The old file is removed first, so a print that writes nothing cannot pass by reading a PDF
    // left over from an earlier case.
    const QString pfad = QDir::current().filePath("druck.pdf");
    QFile::remove(pfad);
    {
        // The canvas lives only inside this block, so it is released before the file is copied and
        // read back below.
        auto c = OpenPrintCanvas(PrintJob{{}, pfad, 1, "Probe"});
        // Every print function used in this file is expected to return 1 here.
        EXPECT_EQ(drucken(m, *c), 1);
    }
    // The copy is optional and named after the case, so each case keeps its own PDF. The target is
    // removed first because QFile::copy does not overwrite an existing file.
    if (qEnvironmentVariableIsSet("PELK_DRUCK_ABLAGE")) {
        const QString ablage = qEnvironmentVariable("PELK_DRUCK_ABLAGE") + "/" + name + ".pdf";
        QFile::remove(ablage);
        QFile::copy(pfad, ablage);
    }
    return LiesPdf(pfad);
}

// Builds a lineup with both team names but only the first home row filled, so the print shows one
// player and otherwise empty rows.
Aufstellung TeilAufstellung(const DruckMatch& m)
{
    Aufstellung a;
    a.Mschnameheim = m.daten.Mschnameheim;
    a.Mschnamegast = m.daten.Mschnamegast;
    a.Heim[0] = {"1001", "J\xf6rg M\xfcller", "1"};
    return a;
}

class DruckPdf : public testing::TestWithParam<PdfFall> {};
}

TEST_P(DruckPdf, KeyTextsPagesAndOrientation)
{
    const PdfFall& f = GetParam();
    DruckMatch m(f.form);
    const PdfInhalt pdf = DruckeUndLies(m, f.drucken, f.name);
    ASSERT_TRUE(pdf.gelesen);
    ASSERT_EQ(pdf.seiten.size(), f.seiten);
    // Every page, not just the first, must have the case's orientation.
    for (const PdfSeite& s : pdf.seiten) EXPECT_EQ(s.Quer(), f.quer);
    // The layout mode of pdftotext gives runs of blanks as one.
    const QString text = pdf.text.simplified();
    // On failure the missing text and the whole extracted text are printed.
    for (const char* t : f.texte) EXPECT_TRUE(text.contains(QString::fromUtf8(t).simplified())) << t << "\n" << pdf.text.toStdString();
}

// Case names become the test names and the names of the stored PDF copies. For example, the chart
// with six series is expected on 5 landscape pages, while the default form gives 3 portrait pages.
INSTANTIATE_TEST_SUITE_P(
    Drucke, DruckPdf,
    testing::Values(
        PdfFall{"Ergebnismeldung", {}, [](DruckMatch& m, PrintCanvas& c) { return PrintErgebnismeldung(m.sheet, m.daten, c); },
                1, false,
                {"SV Mühlheim 1897", "Rundenwettkampf  Gau Süd 2026/2027", "Jürgen Größ", "Schloßstraße 4",
                 "Ergebnisse Durchgang Nr.3 am 14.12.2026", "Disziplin Luftgewehr Schüler", "Jörg Müller 1",
                 "Ärmel Straße 15", "Fax: 0711 4711", "Schießsport"}},
        PdfFall{"Ergebnisliste", {}, [](DruckMatch& m, PrintCanvas& c) { return PrintErgebnisliste(m.sheet, m.daten, c); },
                1, false, {"Ergebnisse:", "Klasse Kreisoberliga Süd", "SG Weißenstein 2", "Summe", "Wettkampfleiter: Jürgen Größ"}},
        PdfFall{"ErgebnislisteEineSerieZehntel", {.serien = 1, .zehntel = true},
                [](DruckMatch& m, PrintCanvas& c) { return PrintErgebnisliste(m.sheet, m.daten, c); }, 1, false,
                {"Summe", "Jörg Müller 1 1 93.0 93.0"}},
        PdfFall{"ErgebnisgrafikHoch", {}, [](DruckMatch& m, PrintCanvas& c) { return PrintErgebnisgrafik(m.sheet, m.daten, c); },
                3, false, {"Jörg Müller 1, 1", "Ärmel Straße 15, 35", "Klasse Kreisoberliga Süd"}},
        PdfFall{"ErgebnisgrafikQuer", {.serien = 6}, [](DruckMatch& m, PrintCanvas& c) { return PrintErgebnisgrafik(m.sheet, m.daten, c); },
                5, true, {"Jörg Müller 1, 1", "Ärmel Straße 15, 35"}},
        PdfFall{"Mannschaftsaufstellung", {}, [](DruckMatch& m, PrintCanvas& c) {
                    return PrintMannschaftsaufstellung(TeilAufstellung(m), m.daten, c); },
                1, false, {"Mannschaftsaufstellung:", "Jörg Müller", "SG Weißenstein 2", "____________"}}),
    [](const auto& fall) { return std::string(fall.param.name); });

// ---- long names: read back from the PDF, every word keeps its own place --------------------

namespace {
// Words of a page that stand on one line and cover each other.
std::vector<std::string> UeberdeckteWoerter(const PdfSeite& s)
{
    std::vector<std::string> r;
    const auto& w = s.woerter;
    for (std::size_t i = 0; i < w.size(); ++i)
        for (std::size_t j = i + 1; j < w.size(); ++j) {
            const double breit = std::min(w[i].xMax, w[j].xMax) - std::max(w[i].xMin, w[j].xMin);
            const double hoch = std::min(w[i].yMax, w[j].yMax) - std::max(w[i].yMin, w[j].yMin);
            const double kleiner = std::min(w[i].yMax - w[i].yMin, w[j].yMax - w[j].yMin);
            if (breit > 0.3 && hoch > kleiner / 2) r.push_back((w[i].text + " | " + w[j].text).toStdString());
        }
    return r;
}

// The words of a page on the line of `wort` (its first or its last occurrence), left to right.
std::vector<PdfWort> Zeile(const PdfSeite& s, const QString& wort, bool letztes = false)
{
    // With letztes each match overwrites the pointer, so the last one wins; otherwise only the
    // first match is kept.
    const PdfWort* gefunden = nullptr;
    for (const PdfWort& w : s.woerter)
        if (w.text == wort && (letztes || !gefunden)) gefunden = &w;
    std::vector<PdfWort> r;
    // A word that does not occur gives an empty line.
    if (!gefunden) return r;
    for (const PdfWort& w : s.woerter)
        if (std::abs(w.yMax - gefunden->yMax) < 1.0) r.push_back(w);
    std::sort(r.begin(), r.end(), [](const PdfWort& a, const PdfWort& b) { return a.xMin < b.xMin; });
    return r;
}

// Joins with single blanks, so gaps of any width look alike here. Gap checks must use the
// coordinates.
QString Text(const std::vector<PdfWort>& zeile)
{
    QStringList t;
    for (const PdfWort& w : zeile) t << w.text;
    return t.join(' ');
}
}

struct GrafikPdfFall {
    const char* name;
    DruckMatchForm form;
};

class GrafikPdfLangeNamen : public testing::TestWithParam<GrafikPdfFall> {};

TEST_P(GrafikPdfLangeNamen, NoWordOverAnother)
{
    // The long names are laid over each form of the cases below.
    DruckMatch m(MitLangenNamen(GetParam().form));
    const PdfInhalt pdf = DruckeUndLies(
        m, [](DruckMatch& d, PrintCanvas& c) { return PrintErgebnisgrafik(d.sheet, d.daten, c); },
        (std::string("ErgebnisgrafikLangeNamen") + GetParam().name).c_str());
    ASSERT_TRUE(pdf.gelesen);
    for (std::size_t s = 0; s < pdf.seiten.size(); ++s)
        EXPECT_EQ(UeberdeckteWoerter(pdf.seiten[s]), std::vector<std::string>{}) << "page " << s;
    // The team line: the home team (its end kept) left of the whole guest team.
    const auto zeile = Zeile(pdf.seiten.at(0), QString::fromUtf8("Grünwald"));
    const QString text = Text(zeile);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Schützengesellschaft"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(" I SV Grünwald II"))) << text.toStdString();
    // Between them a clear gap (the middle line stands there), wider than a blank.
    const auto gast = std::find_if(zeile.begin(), zeile.end(), [](const PdfWort& w) { return w.text == "SV"; });
    // The guest's "SV" must not be the first word, so std::prev below points at the home team's
    // last word.
    ASSERT_TRUE(gast != zeile.begin() && gast != zeile.end());
    EXPECT_GE(gast->xMin - std::prev(gast)->xMax, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Lagen, GrafikPdfLangeNamen,
                         testing::Values(GrafikPdfFall{"VierSerienHoch", {}},
                                         GrafikPdfFall{"EineSerieZehntel", {.serien = 1, .zehntel = true, .heim = 6, .gast = 6}},
                                         GrafikPdfFall{"SechsSerienQuer", {.serien = 6, .heim = 6, .gast = 6}}),
                         [](const auto& fall) { return std::string(fall.param.name); });

TEST(DruckPdfLangeNamen, LetterKeepsTheGuestTeamInsideThePage)
{
    // Only the default form, but with the long guest name.
    DruckMatch m(MitLangenNamen({}, kLangerGast));
    const PdfInhalt pdf =
        DruckeUndLies(m, [](DruckMatch& d, PrintCanvas& c) { return PrintErgebnismeldung(d.sheet, d.daten, c); }, "ErgebnismeldungLangeNamen");
    ASSERT_TRUE(pdf.gelesen);
    ASSERT_EQ(pdf.seiten.size(), 1u);
    const PdfSeite& s = pdf.seiten[0];
    EXPECT_EQ(UeberdeckteWoerter(s), std::vector<std::string>{});
    // The date line ends at the letter's right margin; no word goes further.
    double rand = 0;
    // The right edge is the last word shaped like date/time. If there is none, rand stays 0 and
    // the assertion fails.
    for (const PdfWort& w : s.woerter)
        if (QRegularExpression(R"(^\d\d/\d\d/\d{4}/\d\d:\d\d$)").match(w.text).hasMatch()) rand = w.xMax;
    ASSERT_GT(rand, 0);
    // A 0.5 pt tolerance allows for rounding of word boxes.
    for (const PdfWort& w : s.woerter) EXPECT_LE(w.xMax, rand + 0.5) << w.text.toStdString();
    // Under the signature lines the two teams, the guest's "II" kept.
    const QString unterschriften = Text(Zeile(s, "II", true));
    EXPECT_TRUE(unterschriften.startsWith(QString::fromUtf8("Schützengesellschaft"))) << unterschriften.toStdString();
    EXPECT_TRUE(unterschriften.endsWith(" II")) << unterschriften.toStdString();
    // Both team names contain this word, so the line must show it twice: both names appear in
    // full.
    EXPECT_EQ(unterschriften.count(QString::fromUtf8("Schützengesellschaft")), 2) << unterschriften.toStdString();
}

// ---- tight columns, capital letters and the longest names ------------------------------------

namespace {
// Neighbours on one line closer than a blank, as "a | b".
std::vector<std::string> OhneAbstand(const PdfSeite& s)
{
    std::vector<std::string> r;
    const auto& w = s.woerter;
    auto hoehe = [](const PdfWort& a) { return a.yMax - a.yMin; };
    for (std::size_t i = 0; i < w.size(); ++i) {
        // The nearest word right of word i on its line.
        const PdfWort* rechts = nullptr;
        for (std::size_t j = 0; j < w.size(); ++j) {
            const double hoch = std::min(w[i].yMax, w[j].yMax) - std::max(w[i].yMin, w[j].yMin);
            if (j == i || hoch <= std::min(hoehe(w[i]), hoehe(w[j])) / 2 || w[j].xMin < w[i].xMin) continue;
            if (!rechts || w[j].xMin < rechts->xMin) rechts = &w[j];
        }
        // The blank between two words of one text is 0.176 of their box's height.
        if (rechts && rechts->xMin - w[i].xMax < 0.17 * std::min(hoehe(w[i]), hoehe(*rechts)))
            r.push_back((w[i].text + " | " + rechts->text).toStdString());
    }
    return r;
}

}

namespace {
// Fills every row: home rows with the capitalised name, guest rows with 29 wide letters, to fill
// the columns to their limit. Pass numbers run 1001… and 2001…, numbers 1… and 21….
Aufstellung BreiteAufstellung(const DruckMatch& m)
{
    Aufstellung a;
    a.Mschnameheim = m.daten.Mschnameheim;
    a.Mschnamegast = m.daten.Mschnamegast;
    a.Mschstaerke = "4";
    for (int r = 0; r < kAufstellungZeilen; ++r) {
        a.Heim[r] = {std::to_string(1001 + r), Ansi(kGrossgeschrieben), std::to_string(r + 1)};
        a.Gast[r] = {std::to_string(2001 + r), std::string(29, 'W'), std::to_string(r + 21)};
    }
    return a;
}
}

struct EngFall {
    const char* name;
    int serien;
    std::function<int(DruckMatch&, PrintCanvas&)> drucken;
    bool summen;  // a table of series sums
};

class DruckPdfEng : public testing::TestWithParam<EngFall> {};

TEST_P(DruckPdfEng, EveryWordApartInsideThePageWithItsEndAndTheSumsInTheirColumns)
{
    const EngFall& f = GetParam();
    // Every option is switched on, with the longest team names and the capitalised first guest, so
    // that each column is at its widest.
    DruckMatch m({.serien = f.serien, .zehntel = true, .zehner = true, .teilerwerte = true, .heimname = kLangerHeim, .gastname = kSehrLangerGast,
                  .ersterGast = kGrossgeschrieben});
    const PdfInhalt pdf = DruckeUndLies(m, f.drucken, f.name);
    ASSERT_TRUE(pdf.gelesen);
    for (std::size_t i = 0; i < pdf.seiten.size(); ++i) {
        const PdfSeite& s = pdf.seiten[i];
        EXPECT_EQ(UeberdeckteWoerter(s), std::vector<std::string>{}) << "page " << i;
        EXPECT_EQ(OhneAbstand(s), std::vector<std::string>{}) << "page " << i;
        for (const PdfWort& w : s.woerter) {
            // Each word must lie between 0 and the page width.
            EXPECT_GE(w.xMin, 0) << w.text.toStdString();
            EXPECT_LE(w.xMax, s.breite) << w.text.toStdString();
        }
    }
    // Each team and the capital name keep their ends ("I" and "II" tell the teams apart).
    const QString text = pdf.Seite(0).simplified();
    for (const char* ende : {"Oberammergau I ", "Abtlg. II", "WOLFGANG"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(ende))) << ende << "\n" << pdf.Seite(0).toStdString();
    // Only cases that print a table of series sums go on to the column check.
    if (!f.summen) return;

    // Every shooter's row: a sum per series and team, each ending where the sums above it end.
    const PdfSeite& s = pdf.seiten.at(0);
    std::vector<double> spalten;
    int zeilen = 0;
    // Rows are found by home pass numbers (10xx). A row's line can also hold a guest pass number
    // (20xx), and each team on the line brings one sum per series.
    for (const PdfWort& pass : s.woerter) {
        if (!QRegularExpression(R"(^10\d\d$)").match(pass.text).hasMatch()) continue;
        const auto zeile = Zeile(s, pass.text);
        std::vector<PdfWort> summen;
        std::size_t teams = 0;
        for (const PdfWort& w : zeile) {
            if (w.text == "104.5") summen.push_back(w);
            teams += QRegularExpression(R"(^[12]0\d\d$)").match(w.text).hasMatch();
        }
        // Example: both teams on one line with 4 series give 8 sums.
        ASSERT_EQ(summen.size(), teams * f.serien) << Text(zeile).toStdString();
        std::vector<double> rechts;
        // Right edges are rounded to 0.5 pt, so 312.74 becomes round(625.48) / 2 = 312.5. Small
        // jitter cannot split a column.
        for (const PdfWort& w : summen) rechts.push_back(std::round(w.xMax * 2) / 2);
        // The first row found sets the reference columns, and every other row must match them.
        if (spalten.empty()) spalten = rechts;
        EXPECT_EQ(rechts, spalten) << Text(zeile).toStdString();
        ++zeilen;
    }
    // Page 0 must hold exactly 15 such rows.
    EXPECT_EQ(zeilen, 15);
}

namespace {
// Adapts the lineup print to the callback signature. The print data is built from the wide lineup
// itself, and only the team names are taken from m.
int PdfBlatt(DruckMatch& m, PrintCanvas& c)
{
    const Aufstellung a = BreiteAufstellung(m);
    return PrintMannschaftsaufstellung(a, DruckDatenAusAufstellung(a), c);
}
}

// The scoring print and the lineup have no table of series sums, so they get only the page-wide
// checks.
INSTANTIATE_TEST_SUITE_P(
    Drucke, DruckPdfEng,
    testing::Values(EngFall{"MeldungVierSerien", 4, DruckeMeldung, true}, EngFall{"MeldungSechsSerien", 6, DruckeMeldung, true},
                    EngFall{"ListeVierSerien", 4, DruckeListe, true}, EngFall{"ListeSechsSerien", 6, DruckeListe, true},
                    EngFall{"GrafikVierSerien", 4, DruckeGrafik, true}, EngFall{"GrafikSechsSerien", 6, DruckeGrafik, true},
                    EngFall{"Teilerwertung", 4, DruckeTeiler, false}, EngFall{"Aufstellung", 4, PdfBlatt, false}),
    [](const auto& fall) { return std::string(fall.param.name); });
