// The page frame drawn onto the recording canvas.
#include "app/Konfig.h"
#include "data/Database.h"
#include "platform/RecordingCanvas.h"
#include "platform/Services.h"
#include "reports/Druckrahmen.h"
#include "support/TestDatabases.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {
// Each test builds a fresh fixture with new test databases, and a canvas that writes into the
// shared recording `rec`. It also sets print data for discipline "Luftgewehr", round 3 and class
// "Kreisliga", which the header and footer tests read back.
struct Rahmen : testing::Test {
    TestDatabases dbs;
    // The recording is shared with the canvas, so pages drawn through `canvas` can be inspected
    // afterwards through `rec`.
    std::shared_ptr<PrintRecording> rec = std::make_shared<PrintRecording>();
    RecordingCanvas canvas{rec};
    _druck_daten daten;

    Rahmen()
    {
        // The club name is given as a single-byte escape; the header test looks it up again as the
        // UTF-8 text that gets printed.
        Konfigdaten.Vereinsname = "SV M\xfchlheim";
        Konfigdaten.Gauname = "Gau Nord";
        Konfigdaten.Saisonname = "2026/27";
        daten.Bezeichnung = "Luftgewehr";
        daten.Dgnr = 3;
        daten.Dgtermin = "05.03.2009";
        daten.Mklname = "Kreisliga";
        daten.Wklnr = 2;
        // Fixing the date and the time of day makes the footer's date line come out as
        // "05/03/2009/08:07" in every run.
        services::setToday([] { return QDate(2009, 3, 5); });
        services::setTimeOfDay([] { return QTime(8, 7); });
    }
    ~Rahmen() override
    {
        // Empty functions clear the overrides, so the fixed clock does not leak into later tests.
        services::setToday({});
        services::setTimeOfDay({});
    }
    // A page of 33-pixel units in both directions.
    _druck_layout Layout()
    {
        // The extra 40 and 20 pixels are less than one column (3340 / 100 = 33.4) or row (2330 /
        // 70 = 33.28), so both units still come out at 33, as the header test asserts.
        rec->portraitWidth = 3300 + 40;
        rec->portraitHeight = 33 * 70 + 20;
        // This runs before `DruckRaster`, so the raster is measured on the canvas as the base
        // settings leave it.
        DruckGrundeinstellung(canvas);
        _druck_layout l = DruckRaster(canvas, 100, 70);
        // The margins are whole units: left 10 * 33 = 330 and top 3 * 33 = 99, which is where the
        // club name row is expected. Right and bottom are measured back from the page edge by 6
        // and 5 units.
        l.RandLinks = 10 * l.EinheitX;
        l.RandRechts = canvas.PageWidth() - 6 * l.EinheitX;
        l.Oben = 3 * l.EinheitY;
        l.Unten = canvas.PageHeight() - 5 * l.EinheitY;
        return l;
    }
    // `at(0)` throws if nothing was printed, so a test that drew no page fails here instead of
    // reading an empty page.
    const PrintPage& Seite() const { return rec->pages.at(0); }
};

int TextY(const PrintPage& p, const QString& t)
{
    // A text that is not found gives -1, so the comparison fails with a readable value instead of
    // dereferencing null.
    const PrintOp* o = p.FindText(t);
    return o ? o->y1 : -1;
}
}

TEST_F(Rahmen, HeaderTruncatesAfterEveryStep)
{
    const _druck_layout l = Layout();
    ASSERT_EQ(l.EinheitY, 33);
    ASSERT_TRUE(canvas.BeginDoc());
    // The returned value is the y below the last header row: the rows sit at 99, 148, 207, 256 and
    // 305, and 305 + 49 = 354.
    EXPECT_EQ(PrintSeitenkopf(daten, l, &canvas), 354);
    const PrintPage& p = Seite();
    EXPECT_EQ(TextY(p, QString::fromUtf8("SV Mühlheim")), 99);
    EXPECT_EQ(TextY(p, "Rundenwettkampf  Gau Nord 2026/27"), 148);
    EXPECT_EQ(TextY(p, "Disziplin Luftgewehr"), 207);
    EXPECT_EQ(TextY(p, "Durchgang Nr.3 am 05.03.2009"), 256);
    EXPECT_EQ(TextY(p, "Klasse Kreisliga"), 305);
    const PrintOp* regel = nullptr;
    // The last `Line` operation recorded is the one taken as the rule.
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Line) regel = &o;
    ASSERT_NE(regel, nullptr);
    // `33 / 5` is integer division, which gives 6, so the rule sits at 201, just above the
    // discipline row.
    EXPECT_EQ(regel->y1, 207 - 33 / 5);
    // 330 - 9.9 = 320.1 truncates to 320, so the rule starts slightly left of the left margin.
    EXPECT_EQ(regel->x1, Trunc(l.RandLinks - 0.3 * 33));
    EXPECT_EQ(regel->x2, l.RandRechts);
    EXPECT_EQ(canvas.FontSize(), 14);
    for (const PrintOp& o : p.ops) EXPECT_EQ(o.fontName, "Times New Roman");
}

struct LeiterFall {
    const char* name;
    const char* fax;
    const char* mail;
    // `fax` and `mail` go into the inserted leader row as bound parameters; `name` becomes the
    // test-case suffix.
    const char* zeile;  // nullptr: no leader row at all
};

class RahmenFuss : public Rahmen, public testing::WithParamInterface<LeiterFall> {};

TEST_P(RahmenFuss, FooterDateLeaderLineAndImprintKeepTheirPlaces)
{
    const LeiterFall& f = GetParam();
    if (f.zeile) {
        // The row is inserted with Nr 2, the same number as `daten.Wklnr`, and only in the cases
        // that expect a leader line.
        ASSERT_TRUE(VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name, Fax, Mail) VALUES (2, 'Otto Wei\xdf', ?, ?);",
                                  {SqlText(f.fax), SqlText(f.mail)}));
    }
    const _druck_layout l = Layout();
    ASSERT_TRUE(canvas.BeginDoc());
    // The footer date is expected in size 12, the size set here, while the leader row and the
    // imprint use their own sizes of 8 and 6.
    canvas.SetFontSize(12);
    PrintSeitenfuss(daten, l, &canvas);
    const PrintPage& p = Seite();
    // With v = 33: f1 = Trunc(f0 + 39.6) = f0 + 39, f2 = f1 + 6 = f0 + 45, and f3 = Trunc(f2 +
    // 39.6) = f0 + 84.
    const int v = 33, f0 = l.Unten - v, f1 = Trunc(f0 + 1.2 * v), f2 = f1 + v / 5, f3 = Trunc(f2 + 1.2 * v);

    const PrintOp* datum = p.FindText("05/03/2009/08:07");
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->y1, f0);
    EXPECT_EQ(datum->fontSize, 12);
    // The date is right-aligned one unit inside the right margin.
    EXPECT_EQ(datum->Right(), l.RandRechts - l.EinheitX);

    const PrintOp* impressum = p.FindText(QString::fromUtf8("Ein Ausdruck von Pelkora.exe, einer Software für den Schießsport von Tarvik"));
    ASSERT_NE(impressum, nullptr);
    EXPECT_EQ(impressum->y1, f3);
    EXPECT_EQ(impressum->fontSize, 6);

    std::vector<int> regeln;
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Line) regeln.push_back(o.y1);
    // There are exactly two rules in every case, one at f1 under the date and one 6 pixels above
    // the imprint, whether or not a leader row is printed.
    EXPECT_EQ(regeln, (std::vector<int>{f1, f3 - v / 5}));

    if (f.zeile) {
        const PrintOp* leiter = p.FindText(QString::fromUtf8(f.zeile));
        ASSERT_NE(leiter, nullptr) << p.Texts().size();
        EXPECT_EQ(leiter->y1, f2);
        EXPECT_EQ(leiter->fontSize, 8);
        EXPECT_EQ(p.Texts().size(), 3u);
    } else {
        EXPECT_EQ(p.Texts().size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leiter, RahmenFuss,
    testing::Values(LeiterFall{"FaxUndMail", "0711 1", "a@b.de", "Wettkampfleiter: Otto Weiß, Fax: 0711 1, Mail: a@b.de"},
                    LeiterFall{"NurMail", "", "a@b.de", "Wettkampfleiter: Otto Weiß, Mail: a@b.de"},
                    LeiterFall{"NurFax", "0711 1", "", "Wettkampfleiter: Otto Weiß, Fax: 0711 1"},
                    LeiterFall{"OhneFaxUndMail", "", "", "Wettkampfleiter: Otto Weiß"},
                    LeiterFall{"KeinLeiter", "", "", nullptr}),
    [](const auto& fall) { return std::string(fall.param.name); });
