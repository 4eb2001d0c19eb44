// Each print rendered once to a PDF and read back.
#include "lineup/AufstellungStore.h"
#include "platform/PrintCanvas.h"
#include "reports/MatchDrucke.h"
#include "support/DruckMatch.h"
#include "support/PdfLesen.h"

#include <QDir>
#include <functional>
#include "support/Fixtures.h"

#include <gtest/gtest.h>

struct PdfFall {
    const char* name;
    DruckMatchForm form;
    std::function<int(DruckMatch&, PrintCanvas&)> drucken;
    std::size_t seiten;
    bool quer;
    std::vector<const char*> texte;
};

namespace {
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
    const QString pfad = QDir::current().filePath("druck.pdf");
    {
        auto c = OpenPrintCanvas(PrintJob{{}, pfad, 1, "Probe"});
        ASSERT_EQ(f.drucken(m, *c), 1);
    }
    if (qEnvironmentVariableIsSet("PELK_DRUCK_ABLAGE")) QFile::copy(pfad, qEnvironmentVariable("PELK_DRUCK_ABLAGE") + "/" + f.name + ".pdf");
    const PdfInhalt pdf = LiesPdf(pfad);
    ASSERT_TRUE(pdf.gelesen);
    ASSERT_EQ(pdf.seiten.size(), f.seiten);
    for (const PdfSeite& s : pdf.seiten) EXPECT_EQ(s.Quer(), f.quer);
    // The layout mode of pdftotext gives runs of blanks as one.
    const QString text = pdf.text.simplified();
    for (const char* t : f.texte) EXPECT_TRUE(text.contains(QString::fromUtf8(t).simplified())) << t << "\n" << pdf.text.toStdString();
}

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
    [](const auto& info) { return std::string(info.param.name); });
