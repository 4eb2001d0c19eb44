// The Teiler ranking and its CSV file; the large result display and how the output dialog
// switches it.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "platform/Dialogs.h"
#include "reports/DruckDaten.h"
#include "reports/Pelk32AusgabeGrossDlg.h"
#include "reports/PelkAusgabeDlg.h"
#include "reports/RmeDatei.h"
#include "reports/Teilerwertung.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
class TeilerRanking : public testing::Test {
protected:
    // Each test gets its own database through m_db. m_boxes records the message boxes, which the
    // tests read back through Shown() and Texts().
    TestDatabases m_db;
    ScriptedMessageBoxes m_boxes;

    // The season name shows up in the CSV header. The Teiler ranking is switched on, and match
    // index 0 is selected for the dialog.
    void SetUp() override
    {
        Konfigdaten.Saisonname = "2026/2027";
        Konfigdaten.TeilerwertungAktiv = 1;
        Intdat.AktMannschaftIndex = 0;
    }
    // The handler is cleared so a later test never runs a lambda that captured an earlier test's
    // locals.
    void TearDown() override { SetFileDialogHandler({}); }

    // Each value belongs to match 1 and is tied to a shooter through the lane. A gflag of 0 marks
    // a value that does not count, and the ranking leaves it out.
    static void Teiler(const char* lane, int wert, int gflag = 1)
    {
        VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (1, ?, 0, ?, ?);",
                      {SqlText(lane), SqlInt(wert), SqlInt(gflag)});
    }

    // Strength 2, lines-up in sheet order: home Anna (1), Bert (2), reserve Rita (5);
    // guest Gabi (3), Hans (4).
    static void Match()
    {
        // Names with umlauts go through Ansi, so they are stored in the same 8-bit form as the
        // "\xfc" bytes the expectations use.
        InsertTestMannschaft(1, 0, Ansi("SV Grün"), "SG Nord", 2, 1, 5);
        InsertTestErgebnis(1, {1, 11, "Anna", "1", 0, 95});
        InsertTestErgebnis(1, {1, 12, "Bert", "2", 1, 90});
        InsertTestErgebnis(1, {1, 13, Ansi("Rita Müller"), "5", 2, 80});
        InsertTestErgebnis(1, {0, 21, "Gabi", "3", 0, 80});
        InsertTestErgebnis(1, {0, 22, "Hans", "4", 1, 70});
    }

    static std::vector<std::string> Namen(const std::vector<_teilersortlist>& liste)
    {
        std::vector<std::string> out;
        for (const _teilersortlist& e : liste) out.push_back(e.Name.str());
        return out;
    }
};

TEST_F(TeilerRanking, OrderedByBestValuesStableWithHomeFirstAndOnlyCountingValues)
{
    Match();
    Teiler("1", 150);
    Teiler("1", 120);
    Teiler("2", 120);          // only 120: before Anna's 120, 150
    Teiler("3", 120);          // the same single 120 as Bert: Bert (home) stays first
    Teiler("4", 30, 0);        // not counting: Hans is left out
    Teiler("5", 95);
    for (int w : {400, 300, 200, 100, 90, 500}) Teiler("5", w);  // more than five: the five smallest
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    // The match is taken from the dialog, so FormShow must have loaded it first.
    const std::vector<_teilersortlist> TeilerListe = FillTeilersortlist(dlg.Match(), GetDruckDaten(1));

    EXPECT_EQ(Namen(TeilerListe), (std::vector<std::string>{"Rita M\xfcller", "Bert", "Gabi", "Anna"}));
    // Rita is ranked even though she is the third home shooter at strength 2. Her seven values
    // keep the five smallest, sorted: 90, 95, 100, 200, 300. Bert and Anna both start at 120;
    // Bert's empty second slot, which is 0, ranks before Anna's 150.
    const _teilersortlist& rita = TeilerListe[0];
    EXPECT_EQ(std::vector<int>(rita.Teiler, rita.Teiler + 5), (std::vector<int>{90, 95, 100, 200, 300}));
    EXPECT_EQ(rita.Mannschaft.str(), "SV Gr\xfcn");
    EXPECT_EQ(rita.Passnr, 13);
    EXPECT_EQ(TeilerListe[2].Mannschaft.str(), "SG Nord");
    EXPECT_EQ(std::vector<int>(TeilerListe[3].Teiler, TeilerListe[3].Teiler + 5), (std::vector<int>{120, 150, 0, 0, 0}));

    // Filling again gives the same list, not a longer one.
    EXPECT_EQ(FillTeilersortlist(dlg.Match(), GetDruckDaten(1)).size(), 4u);
}

// Values are tenths written with a decimal comma and padded to four characters: 95 -> " 9,5", 253
// -> "25,3". 12345 becomes "1234,5" without being cut. Each line ends in a lone "\r", and the rows
// run from the smallest value up.
TEST_F(TeilerRanking, CsvBytesWithCarriageReturnsDecimalCommaAndCp1252)
{
    Match();
    Teiler("1", 253);
    Teiler("2", 95);
    Teiler("3", 12345);
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    QString gefragt;
    // The handler captures gefragt by reference to record the suggested file name, and answers
    // with a name in upper case.
    SetFileDialogHandler([&](const FileDialogRequest& r) {
        gefragt = r.fileName;
        EXPECT_EQ(r.title.toStdString(), "Teilerwertung speichern unter");
        EXPECT_EQ(r.filter.toStdString(), "Teilerwertung (*.csv)|*.csv");
        return QString("Wertung.CSV");
    });
    dlg.Teilerwertungspeichernunter1Click();

    // In the suggested name, spaces and the non-ASCII ü each become '_'.
    EXPECT_EQ(gefragt.toStdString(), "Teilerwertung SV_Gr_n-SG_Nord.csv");
    const std::string erwartet = "Teilerwertung Luftgewehr, SV Gr\xfcn-SG Nord, Saison 2026/2027, Klasse , Durchgang 1 am "
                                 "01.10.2026\r"
                                 "Bert;SV Gr\xfcn; 9,5\r"
                                 "Anna;SV Gr\xfcn;25,3\r"
                                 "Gabi;SG Nord;1234,5\r";
    // ".CSV" in upper case does not count as the ending, so ".csv" is appended and no file named
    // "Wertung.CSV" is made.
    EXPECT_EQ(ReadFileBytes("Wertung.CSV.csv"), erwartet);
    EXPECT_EQ(Namen(dlg.TeilerListe), (std::vector<std::string>{"Bert", "Anna", "Gabi"}));  // the dialog keeps it
    EXPECT_FALSE(fs::exists("Wertung.CSV"));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "Datei\nWertung.CSV.csv\nerstellt!");
    // The folder of the chosen file is stored in Disznamen.Ergfilepfad for the match's discipline.
    const SqlTable t = VereinDb.Query("SELECT Ergfilepfad FROM Disznamen WHERE Nr = 0;");
    EXPECT_EQ(t.Cell(0, 0).str(), fs::current_path().string());
}

TEST_F(TeilerRanking, FileNameEndingsAndAFailedWrite)
{
    struct Fall { const char* gewaehlt; const char* datei; };
    // ".csv" is appended unless the name already ends in ".csv" in lower case; "a.csv.txt" gets it
    // too.
    for (const Fall& f : {Fall{"a", "a.csv"}, Fall{"a.csv", "a.csv"}, Fall{"a.CSV", "a.CSV.csv"}, Fall{"a.csv.txt", "a.csv.txt.csv"}})
        EXPECT_EQ(MitCsvEndung(f.gewaehlt).str(), f.datei) << f.gewaehlt;
    // "/", "ü" and the inner space become '_' and the trailing space is dropped. In the guest
    // part, the dot is removed and the space becomes '_'.
    EXPECT_EQ(TeilerwertungDateiname("SG Nord/S\xfc" "d ", "a.b c").str(), "Teilerwertung SG_Nord_S_d-ab_c.csv");

    // No Teiler at all: the file holds the header alone. A folder that is missing: the error.
    Match();
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    // The missing folder "fehlt" makes the write fail. The error box shows the name with ".csv"
    // appended, yet the folder is still stored.
    SetFileDialogHandler([](const FileDialogRequest&) { return QString("fehlt/w"); });
    dlg.Teilerwertungspeichernunter1Click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "Fehler beim Erstellen der Datei\nfehlt/w.csv");
    EXPECT_EQ(m_boxes.Shown()[0].caption.str(), "Fehler");
    const SqlTable t = VereinDb.Query("SELECT Ergfilepfad FROM Disznamen WHERE Nr = 0;");
    EXPECT_EQ(t.Cell(0, 0).str(), (fs::current_path() / "fehlt").string());

    // The same dialog with no Teiler values writes the header line alone.
    SetFileDialogHandler([](const FileDialogRequest&) { return QString("leer.csv"); });
    dlg.Teilerwertungspeichernunter1Click();
    EXPECT_EQ(ReadFileBytes("leer.csv"), "Teilerwertung Luftgewehr, SV Gr\xfcn-SG Nord, Saison 2026/2027, Klasse , "
                                         "Durchgang 1 am 01.10.2026\r");
}

class Grossanzeige : public TeilerRanking {};

TEST_F(Grossanzeige, WiderLineStartsAtSixtyTheOtherCentred)
{
    const int breit = 100000;
    // Each line is "name : sum" in 42-point bold and measured with a 60-pixel margin on each side.
    // The wider line starts at x 60 and the narrower one is centred over it. The window is 2.6
    // font heights tall.
    GrossanzeigeLayout l = BerechneGrossanzeige({"Heim", "Gastmannschaft lang", " 380", " 377"}, {breit, breit});
    EXPECT_EQ(l.zeile1.toStdString(), "Heim :  380");
    EXPECT_EQ(l.font.pointSize(), 42);
    EXPECT_TRUE(l.font.bold());
    const QFontMetrics fm(l.font);
    const int w1 = fm.horizontalAdvance(l.zeile1) + 120, w2 = fm.horizontalAdvance(l.zeile2) + 120;
    ASSERT_GT(w2, w1);
    EXPECT_EQ(l.pos2, QPoint(60, fm.height()));
    EXPECT_EQ(l.pos1, QPoint((w2 - w1) / 2 + 60, 1));
    EXPECT_EQ(l.groesse, QSize(w2, static_cast<int>(fm.height() * 2.6)));

    l = BerechneGrossanzeige({"Heimmannschaft lang", "Gast", "", ""}, {breit, breit});
    EXPECT_EQ(l.pos1.x(), 60);
    EXPECT_GT(l.pos2.x(), 60);

    // Empty fields still give the line " : ", and the window stays as wide as that line plus the
    // margins.
    l = BerechneGrossanzeige({}, {breit, breit});
    EXPECT_EQ(l.zeile1.toStdString(), " : ");
    EXPECT_EQ(l.groesse.width(), QFontMetrics(l.font).horizontalAdvance(" : ") + 120);
}

TEST_F(Grossanzeige, LongNameShrinksTheLettersToFitTheScreen)
{
    const _ergausgb_gross t{Ansi("Feuerschützengesellschaft Weißenbach e.V. I"), "SG Nord", "1534.7", "1498.2"};
    // On a 1024-pixel screen the long name forces a smaller font until the wider line plus margins
    // fits the width.
    const GrossanzeigeLayout l = BerechneGrossanzeige(t, {1024, 768});
    EXPECT_LT(l.font.pointSize(), 42);
    EXPECT_LE(l.groesse.width(), 1024);
    EXPECT_EQ(l.pos1.x(), 60);
    EXPECT_EQ(l.zeile1, QString::fromUtf8("Feuerschützengesellschaft Weißenbach e.V. I : 1534.7"));
    // A low screen shrinks them too: 2.6 lines fit its height.
    EXPECT_LE(BerechneGrossanzeige(t, {100000, 100}).groesse.height(), 100);

    // The window itself lies inside the screen's free area, at its bottom.
    Intdat.ErgAusgabeGross = t;
    TPelk32AusgabeGrossDlg d;
    // Showing the window places it inside the screen's free area, on its bottom edge. The image
    // matches the computed size and has a yellow background, and Escape hides the window.
    d.show();
    const QRect frei = d.screen()->availableGeometry();
    EXPECT_TRUE(frei.contains(d.frameGeometry())) << frei.width() << "x" << frei.height();
    EXPECT_EQ(d.frameGeometry().bottom(), frei.bottom());
    EXPECT_EQ(d.Image1->size(), d.Layout().groesse);
    EXPECT_EQ(d.Image1->pixmap().toImage().pixelColor(2, 2), QColor(255, 255, 0));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(Grossanzeige, F6SwitchesItAndItsStateOutlivesTheOutputDialog)
{
    Match();
    // The test creates the global display itself and deletes it at the end. It sets the global
    // back to nullptr so later tests do not see a dangling pointer.
    Pelk32AusgabeGrossDlg = new TPelk32AusgabeGrossDlg;
    Konfigdaten.GrossanzeigeAus = 0;
    {
        TPelkAusgabeDlg dlg;
        dlg.show();
        EXPECT_TRUE(Pelk32AusgabeGrossDlg->isVisible());
        // With GrossanzeigeAus at 0, showing the dialog also shows the display with the home sum:
        // Anna 95 + Bert 90 = 185 at strength 2.
        EXPECT_EQ(Pelk32AusgabeGrossDlg->Layout().zeile1, QString::fromUtf8("SV Grün :  185"));
        dlg.Groanzeige1->trigger();
        EXPECT_FALSE(Pelk32AusgabeGrossDlg->isVisible());
        dlg.hide();
        EXPECT_EQ(Konfigdaten.GrossanzeigeAus, 1);

        dlg.show();  // hidden when the dialog last closed: stays hidden
        EXPECT_FALSE(Pelk32AusgabeGrossDlg->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // F6 reaches the same toggle as the menu action once the dialog is exposed. Hiding the
        // dialog saves the current state in GrossanzeigeAus and hides the display.
        QTest::keyClick(&dlg, Qt::Key_F6);
        EXPECT_TRUE(Pelk32AusgabeGrossDlg->isVisible());
        dlg.hide();
        EXPECT_EQ(Konfigdaten.GrossanzeigeAus, 0);
        EXPECT_FALSE(Pelk32AusgabeGrossDlg->isVisible());
    }
    delete Pelk32AusgabeGrossDlg;
    Pelk32AusgabeGrossDlg = nullptr;
}
}

#include "platform/RecordingCanvas.h"
#include "reports/Teilerwertungsdruck.h"

namespace {
class TeilerDruck : public TeilerRanking {};

TEST_F(TeilerDruck, OnePageWithPlacesWholeNamesAndThreeValues)
{
    Match();
    // A 30-character name must print in full.
    VereinDb.Exec("UPDATE Ergebnisse SET Sname = 'Abcdefghijklmnopqrstuvwxyz1234' WHERE Streifennr = '1';");
    Teiler("1", 235);
    Teiler("2", 240);
    Teiler("2", 250);
    Teiler("2", 260);
    Teiler("2", 270);
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    auto rec = std::make_shared<PrintRecording>();
    RecordingCanvas c(rec);
    // PrintTeilerwertung returns 1 when printing succeeds and 0 when the printer fails, as the
    // last test shows.
    ASSERT_EQ(PrintTeilerwertung(c, dlg.Match(), GetDruckDaten(1)), 1);
    ASSERT_EQ(rec->pages.size(), 1u);
    EXPECT_TRUE(rec->Completed());
    const PrintPage& p = rec->pages[0];
    ASSERT_NE(p.FindText(QString::fromUtf8("Teilerwertung SV Grün - SG Nord:")), nullptr);
    ASSERT_NE(p.FindText("Abcdefghijklmnopqrstuvwxyz1234"), nullptr);  // whole, not cut after 24 characters
    // Places print right-aligned in five characters.
    const PrintOp* erster = p.FindText("    1");
    const PrintOp* zweiter = p.FindText("    2");
    ASSERT_TRUE(erster && zweiter);
    EXPECT_GT(zweiter->y1, erster->y1);
    // Right edges of places and values line up; 23.5 then two missing values.
    EXPECT_EQ(erster->Right(), zweiter->Right());
    std::vector<QString> zeile1;
    for (const PrintOp& o : p.ops)
        if (o.kind == PrintOp::Text && std::abs(o.y1 - erster->y1) < p.height / 140) zeile1.push_back(o.text);  // smaller letters stand lower
    EXPECT_EQ(zeile1, (std::vector<QString>{"    1", "Abcdefghijklmnopqrstuvwxyz1234", QString::fromUtf8("SV Grün"), "23.5", " 0.0",
                                            " 0.0"}));
    EXPECT_NE(p.FindText("25.0"), nullptr);
    EXPECT_EQ(p.FindText("27.0"), nullptr);  // only three values print
}

TEST_F(TeilerDruck, ThirtyEntriesContinueOnASecondPageAboveTheFooter)
{
    // There are 30 shooters on lanes 1 to 30, each with one value of 1000-i, so lane 30 ranks
    // first. Place 30 has to spill onto the second page.
    InsertTestMannschaft(1, 0, "Heim", "Gast", 15, 1, 5);
    for (int i = 0; i < 30; ++i) {
        const std::string lane = std::to_string(i + 1);
        InsertTestErgebnis(1, {i < 15 ? 1 : 0, 100 + i, "Schuetze " + lane, lane, i % 15, 90});
        Teiler(lane.c_str(), 1000 - i);
    }
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    auto rec = std::make_shared<PrintRecording>();
    RecordingCanvas c(rec);
    ASSERT_EQ(PrintTeilerwertung(c, dlg.Match(), GetDruckDaten(1)), 1);
    ASSERT_EQ(FillTeilersortlist(dlg.Match(), GetDruckDaten(1)).size(), 30u);
    ASSERT_EQ(rec->pages.size(), 2u);
    int eintraege = 0;
    for (const PrintPage& p : rec->pages) {
        // v is a seventieth of the page height, and the footer starts 6v above the page bottom;
        // every entry must end above that point.
        const int v = p.height / 70;
        const int fussOben = p.height - 5 * v - v;
        // Every page: header, title, heads and footer; every entry ends above the footer.
        for (const char* t : {"Teilerwertung Heim - Gast:", "Platz", "Name", "Mannschaft"})
            EXPECT_NE(p.FindText(t), nullptr) << t;
        EXPECT_NE(p.FindText(QString::fromUtf8("Ein Ausdruck von Pelkora.exe, einer Software für den Schießsport von Tarvik")),
                  nullptr);
        for (const PrintOp& o : p.ops)
            if (o.kind == PrintOp::Text && o.text.startsWith("Schuetze ")) {
                ++eintraege;
                EXPECT_LE(o.Bottom(), fussOben) << o.text.toStdString();
            }
    }
    EXPECT_EQ(eintraege, 30);
    EXPECT_NE(rec->pages[1].FindText("   30"), nullptr);
    EXPECT_EQ(rec->pages[0].FindText("   30"), nullptr);
}

TEST_F(TeilerDruck, APrinterThatFailsReportsIt)
{
    Match();
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    // A failure at the start of the job and one at its end must both make the print call return 0.
    for (PrintRecording::Step s : {PrintRecording::Begin, PrintRecording::Ende}) {
        auto rec = std::make_shared<PrintRecording>();
        rec->failAt = s;
        RecordingCanvas c(rec);
        EXPECT_EQ(PrintTeilerwertung(c, dlg.Match(), GetDruckDaten(1)), 0) << s;
    }
}
}
