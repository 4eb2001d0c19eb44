// The printed team-leader list on the recording canvas, and once as a PDF read back.
#include "app/Konfig.h"
#include "platform/RecordingCanvas.h"
#include "platform/Services.h"
#include "reports/Mannschaftsleiterdruck.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Tests the printed team-leader list of one club on a recording canvas: page orientation, head and
// footer texts, the chain of column positions, lines for extra leaders, page breaks under repeated
// heads, and once a real PDF read back with pdftotext. SetUp fixes the date to 14 December 2026
// and fills discipline 1 with three classes, teams of clubs 12 and 20 and their leaders; TearDown
// restores the date service. Drucken prints discipline 1 for a club and checks the return value 1
// and a completed job; TexteAuf collects the text operations on one baseline to count cells in a
// line. W runs one statement and fails the test with its SQL text when it returns false.
void W(const char* sql, std::initializer_list<SqlValue> p = {}) { ASSERT_TRUE(WklDb.Exec(sql, p)) << sql; }

class MschLeiterDruck : public testing::Test {
protected:
    TestDatabases m_db;

    void SetUp() override
    {
        // A fixed date makes the printed "14/12/2026" predictable.
        services::setToday([] { return QDate(2026, 12, 14); });
        Konfigdaten.Gauname = "Testgau";
        W("INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (1, 'Luftpistole', '2026/27', 4);");
        W("INSERT INTO Wettkampfleiter (Nr, Name, Fax, Mail) VALUES (4, 'Karl Wolf', '', 'kw@example.org');");
        W("INSERT INTO Vereine_gau (Nummer, Name) VALUES (12, 'SV Au'), (20, 'SV Berg');");
        // Club 20 has no row here, so its teams print without a club phone.
        W("INSERT INTO Vereine_zstext (Nummer, ZsText, TelSstd) VALUES (12, '', '0821 123');");
        // Class numbers are inserted out of order to show the pages come out ascending, Kreisliga
        // (1) before Gauliga (3); class 2 holds only club 20's second team.
        W("INSERT INTO Mschklassen (Nr, Klname, Disznr) VALUES (3, 'Gauliga', 1), (1, 'Kreisliga', 1), (2, 'Bezirk', 1);");
        W("INSERT INTO Msch_in_klassen (Mklnr, Pos_in_mklnr, Disznr, Vrnr, Rmschnr) VALUES "
          "(1, 0, 1, 12, 1), (1, 1, 1, 20, 1), (3, 0, 1, 12, 2), (2, 0, 1, 20, 2);");
        // Z's long street tests that text stays inside the right edge.
        W("INSERT INTO Msch_fuehrer (Disznr, Vrnr, Rmschnr, Name, Strasse, Plz, Ort, Tel_a, Tel_b, Fax, Mail) VALUES "
          "(1, 12, 1, 'Anna Alt', 'Weg 1', '86150', 'Augsburg', '1', '', '', 'a@x.de'), "
          "(1, 12, 1, 'Bernd Bau', 'Gasse 22', '86150', 'Augsburg', '', '2', '', ''), "
          "(1, 20, 2, 'Z', 'Eine sehr lange Strasse im Nachbarort 12345', '1', 'O', '', '', '', '');");
    }
    void TearDown() override { services::setToday({}); }

    static std::shared_ptr<PrintRecording> Drucken(int verein)
    {
        auto rec = std::make_shared<PrintRecording>();
        RecordingCanvas c(rec);
        EXPECT_EQ(PrintMannschaftsleiterListe(c, 1, verein), 1);
        EXPECT_TRUE(rec->Completed());
        return rec;
    }
    static std::vector<const PrintOp*> TexteAuf(const PrintPage& p, int y)
    {
        std::vector<const PrintOp*> out;
        for (const PrintOp& o : p.ops)
            if (o.kind == PrintOp::Text && o.y1 == y) out.push_back(&o);
        return out;
    }
};

TEST_F(MschLeiterDruck, OneLandscapePagePerClassOfTheClubWithItsColumnChain)
{
    const auto rec = Drucken(12);
    EXPECT_EQ(rec->job.title.toStdString(), "DAZ-Mannschaftsleiter SV Au");
    ASSERT_EQ(rec->pages.size(), 2u);  // classes 1 and 3, ascending
    for (const PrintPage& p : rec->pages) {
        EXPECT_EQ(p.orientation, PrintCanvas::Landscape);
        EXPECT_NE(p.FindText("Rundenwettkampf Testgau Luftpistole 2026/27"), nullptr);
        EXPECT_NE(p.FindText("Mannschaftsleiter SV Au"), nullptr);
        EXPECT_NE(p.FindText("14/12/2026"), nullptr);
        EXPECT_NE(p.FindText("Wettkampfleiter: Karl Wolf, Fax: , Mail: kw@example.org"), nullptr);
        // No fax anywhere: no head; every text stays between the edges.
        EXPECT_EQ(p.FindText("Fax"), nullptr);
        // One unit is a 120th of the page width; each text must end at least three units before
        // the right edge.
        const int u = p.width / 120;
        for (const PrintOp& o : p.ops)
            if (o.kind == PrintOp::Text) {
                EXPECT_LE(o.Right(), p.width - 3 * u) << o.text.toStdString();
            }
    }
    const PrintPage& p1 = rec->pages[0];
    EXPECT_NE(p1.FindText("Klasse Kreisliga"), nullptr);
    EXPECT_NE(rec->pages[1].FindText("Klasse Gauliga"), nullptr);

    // The column chain: each column starts one unit after the widest entry or head before it.
    const PrintOp* mannschaft = p1.FindText("Mannschaft");
    const PrintOp* tel = p1.FindText("Tel.Verein");
    const PrintOp* leiter = p1.FindText("Mannschaftsleiter");
    ASSERT_TRUE(mannschaft && tel && leiter);
    const int u = p1.width / 120;
    const PrintOp* auI = p1.FindText("SV Au I");
    const PrintOp* bergI = p1.FindText("SV Berg I");
    ASSERT_TRUE(auI && bergI);
    // The widest team name of the whole discipline ("SV Berg II", a class the club is not in)
    // sets the gap.
    RecordingCanvas messen(std::make_shared<PrintRecording>());
    // Measures with the same orientation and font size the list is printed in, so the widths
    // match.
    messen.SetOrientation(PrintCanvas::Landscape);
    messen.SetFontSize(8);
    const int wTeam = std::max(messen.TextWidth("SV Berg II"), messen.TextWidth("Mannschaft"));
    EXPECT_EQ(tel->x1, mannschaft->x1 + wTeam + u);
    // "Tel.Verein" is wider than "0821 123": the head keeps the leader column from overlapping.
    EXPECT_GE(leiter->x1, tel->Right() + u);

    // Two leaders of one team: one line each, the second without team and phone.
    const PrintOp* anna = p1.FindText("Anna Alt");
    const PrintOp* bernd = p1.FindText("Bernd Bau");
    ASSERT_TRUE(anna && bernd);
    // The first leader shares the team's line.
    EXPECT_EQ(anna->y1, auI->y1);
    EXPECT_GT(bernd->y1, anna->y1);
    EXPECT_EQ(bernd->x1, anna->x1);
    EXPECT_EQ(TexteAuf(p1, bernd->y1).size(), 5u);  // Bernd Bau, Gasse 22, 86150, Augsburg, 2
}

TEST_F(MschLeiterDruck, NoClubGivesTheListHeadAlone)
{
    for (int verein : {0, 77}) {
        const auto rec = Drucken(verein);
        // Club 0 and the unknown club 77 each give one page that holds only the list head.
        ASSERT_EQ(rec->pages.size(), 1u);
        EXPECT_EQ(rec->pages[0].Texts(), std::vector<QString>{"Rundenwettkampf Testgau Luftpistole 2026/27"});
    }
    EXPECT_EQ(MschLeiterDruckTitel(0).toStdString(), "DAZ-Mannschaftsleiter  ");
}

TEST_F(MschLeiterDruck, ThirtyTeamsContinueOnANewPageUnderTheHeads)
{
    for (int i = 0; i < 30; ++i)
        W("INSERT INTO Msch_in_klassen (Mklnr, Pos_in_mklnr, Disznr, Vrnr, Rmschnr) VALUES (3, ?, 1, 12, ?);",
          {SqlInt(i + 1), SqlInt(i + 3)});
    const auto rec = Drucken(12);
    ASSERT_EQ(rec->pages.size(), 3u);  // Kreisliga, then Gauliga on two pages
    int zeilen = 0;
    for (std::size_t i = 1; i < rec->pages.size(); ++i) {
        const PrintPage& p = rec->pages[i];
        // Team lines must end above a footer five line units (a 43rd of the height each) from the
        // bottom.
        const int fuss = p.height - 5 * (p.height / 43);
        EXPECT_NE(p.FindText("Klasse Gauliga"), nullptr);
        EXPECT_NE(p.FindText("Mannschaft"), nullptr);
        EXPECT_NE(p.FindText("14/12/2026"), nullptr);
        for (const PrintOp& o : p.ops)
            if (o.kind == PrintOp::Text && o.text.startsWith("SV Au ")) {
                ++zeilen;
                EXPECT_LE(o.Bottom(), fuss) << o.text.toStdString();
            }
    }
    // 31 lines: the 30 added teams plus SV Au II, spread over the two Gauliga pages.
    EXPECT_EQ(zeilen, 31);
}

TEST_F(MschLeiterDruck, PdfReadsBackWithItsTexts)
{
    PrintJob job;
    job.pdfFile = "liste.pdf";
    // With pdfFile set, the canvas writes a PDF instead of going to a printer.
    auto c = OpenPrintCanvas(job);
    ASSERT_EQ(PrintMannschaftsleiterListe(*c, 1, 12), 1);
    // Destroying the canvas finishes the PDF before it is read.
    c.reset();
    QProcess p;
    // pdftotext with "-layout" keeps line order and writes to standard output ("-").
    p.start("pdftotext", {"-layout", "liste.pdf", "-"});
    // Waits at most 60 seconds for the tool.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* t : {"Rundenwettkampf Testgau Luftpistole 2026/27", "Mannschaftsleiter SV Au", "Klasse Kreisliga",
                          "Anna Alt", "Bernd Bau", "Klasse Gauliga", "SV Au II"})
        EXPECT_TRUE(text.contains(t)) << t << "\n" << text.toStdString();
}
}
