// The team-leader dialog, its list text on the clipboard and in a file.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "platform/Dialogs.h"
#include "reports/Mannschaftsleiter.h"
#include "reports/Pelk32MannschaftsleiterDlg.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Tests the team-leader report for one discipline and one club through three paths: the dialog's
// club list and table, the text that GetMschLeiterText builds for clipboard and file, and the save
// and print commands. SetUp fills the competition database with two disciplines, three clubs,
// classes, teams and leaders. The fixture helpers then read that data back: W runs one statement
// and fails the test with that statement's SQL if it returns false, and Zeile flattens a table row
// to bar-joined text. The export and print tests swap the file dialog, the printer services and
// the print canvas for scripted handlers, and reset them before the test ends.
void W(const char* sql, std::initializer_list<SqlValue> p = {}) { ASSERT_TRUE(WklDb.Exec(sql, p)) << sql; }

// Leader data of discipline 1 (Luftpistole); discipline 0 has no team leaders.
// Clubs 12 "Schützen Au" (phone "0821 123"), 20 "SV Berg" (phone "(089) 55"), 30 "SG Tal" (none).
// Class 3 "Gauliga": Au II, Tal I. Class 1 "KL": Au I (two leaders), Berg I, a team of unknown club 99.
class MschLeiter : public testing::Test {
protected:
    TestDatabases m_db;
    // Records each message box the code shows and answers it from the queue filled by Answer;
    // Shown, Texts and Clear let a test check and reset what was shown.
    ScriptedMessageBoxes m_boxes;

    void SetUp() override
    {
        // The club name of the region becomes the first head line of the list text ("Testgau").
        Konfigdaten.Gauname = "Testgau";
        // Both disciplines name competition leader 4, whose row supplies the closing contact line;
        // discipline 1's season "2026/27" appears in the third head line.
        W("INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (0, 'Luftgewehr', '2026', 4), "
          "(1, 'Luftpistole', '2026/27', 4);");
        W("INSERT INTO Wettkampfleiter (Nr, Name, Fax, Mail) VALUES (4, 'Karl Wolf', '0821 9', 'kw@example.org');");
        // Club 12's name goes in as a parameter in Ansi encoding, so the ü is one byte (0xFC); the
        // text export keeps that byte while the dialog shows it as UTF-8.
        W("INSERT INTO Vereine_gau (Nummer, Name) VALUES (30, 'SG Tal'), (12, ?), (20, 'SV Berg');", {SqlText(Ansi("Schützen Au"))});
        W("INSERT INTO Vereine_zstext (Nummer, ZsText, TelSstd) VALUES (12, '', '0821 123'), (20, '', '(089) 55');");
        W("INSERT INTO Mschklassen (Nr, Klname, Disznr) VALUES (3, 'Gauliga', 1), (1, 'KL', 1), (5, 'Andere', 0);");
        W("INSERT INTO Msch_in_klassen (Mklnr, Pos_in_mklnr, Disznr, Vrnr, Rmschnr) VALUES "
          "(3, 1, 1, 30, 1), (3, 0, 1, 12, 2), (1, 0, 1, 12, 1), (1, 1, 1, 20, 1), (1, 2, 1, 99, 1), (5, 0, 0, 12, 1);");
        // Club 12 team 1 gets two leaders to test the continuation line; Dora has only a name, so
        // her other cells come out blank or padded.
        W("INSERT INTO Msch_fuehrer (Disznr, Vrnr, Rmschnr, Name, Strasse, Plz, Ort, Tel_a, Tel_b, Fax, Mail) VALUES "
          "(1, 12, 1, 'Anna Alt', 'Weg 1', '86150', 'Augsburg', '111', '', '', 'anna@x.de'), "
          "(1, 12, 1, 'Bernd Bau', 'Gasse 22', '86150', 'Augsburg', '', '0170 2', '', ''), "
          "(1, 20, 1, 'Carl', 'Platz 3', '80000', 'Berg', '333', '', '', ''), "
          "(1, 30, 1, 'Dora', '', '', '', '', '', '', '');");
        // Points the last-used discipline at 0, which has no leaders, so the dialog has to fall
        // back to the one discipline it lists.
        Konfigdaten.AktDisziplinIndex = 0;
    }
    // Clears the file-dialog handler, whose lambda may capture locals of a finished test.
    void TearDown() override { SetFileDialogHandler({}); }

    // Cells without an item add nothing, and trailing bars are cut, so "|||Bernd Bau|..." keeps
    // its leading empty cells while a row without any items becomes "".
    static std::string Zeile(QTableWidget* t, int r)
    {
        std::string s;
        for (int c = 0; c < t->columnCount(); ++c) {
            if (c) s += "|";
            if (auto* it = t->item(r, c)) s += it->text().toStdString();
        }
        while (!s.empty() && s.back() == '|') s.pop_back();
        return s;
    }
};

TEST_F(MschLeiter, DialogListsOnlyDisciplinesWithLeadersAndTheClassesOfTheClub)
{
    TPelk32MannschaftsleiterDlg dlg;
    dlg.show();
    // Only discipline 1 has Msch_fuehrer rows, so it is the only entry.
    ASSERT_EQ(dlg.ComboBoxDisz->count(), 1);
    EXPECT_EQ(dlg.ComboBoxDisz->itemText(0).toStdString(), "Luftpistole");  // the discipline last used is not listed
    EXPECT_EQ(dlg.GewaehlteDisziplin(), 1);
    EXPECT_EQ(dlg.Label1->text().toStdString(), "Wettkampfleiter: Karl Wolf, Fax: 0821 9, Mail: kw@example.org");
    // Clubs in stored order, those with a team in the discipline.
    ASSERT_EQ(dlg.ComboBoxVereineMschfuehrer->count(), 3);
    // The club number is right-aligned to eight characters ("      30") and followed by two spaces
    // and the name.
    EXPECT_EQ(dlg.ComboBoxVereineMschfuehrer->itemText(0).toStdString(), "      30  SG Tal");
    EXPECT_EQ(dlg.ComboBoxVereineMschfuehrer->itemText(1), QString::fromUtf8("      12  Schützen Au"));

    dlg.ComboBoxVereineMschfuehrer->setCurrentIndex(1);
    // Calls the change handler directly so the table reloads for club 12 without relying on the
    // combo box's signal.
    dlg.ComboBoxVereineMschfuehrerChange();
    EXPECT_EQ(dlg.GewaehlterVerein(), 12);
    QTableWidget* t = dlg.ListViewMschFuehrer;
    // A class name appears only on its first row, a team is shown as club name plus a roman
    // numeral from Rmschnr, and an empty row follows each class.
    const std::vector<std::string> erwartet = {
        "KL|Sch\xc3\xbctzen Au I|0821 123|Anna Alt|Weg 1|86150|Augsburg|111|||anna@x.de",
        "|||Bernd Bau|Gasse 22|86150|Augsburg||0170 2",  // the second leader on a line of its own
        "|SV Berg I|(089) 55|Carl|Platz 3|80000|Berg|333",
        "",  // club 99 is unknown: no cells
        "",
        "Gauliga|Sch\xc3\xbctzen Au II|0821 123",
        "|SG Tal I||Dora",
        ""};
    ASSERT_EQ(t->rowCount(), static_cast<int>(erwartet.size()));
    for (int r = 0; r < t->rowCount(); ++r) EXPECT_EQ(Zeile(t, r), erwartet[r]) << r;
    EXPECT_EQ(t->columnCount(), 11);

    // A club without teams in the discipline, or none chosen: empty list.
    dlg.LoadMschLeiterListe(1, -1);
    EXPECT_EQ(t->rowCount(), 0);
}

TEST_F(MschLeiter, ListTextBytesPaddedTabbedWithOneLineForEachLeader)
{
    // Takes raw bytes in Ansi encoding with CRLF line ends, the same bytes the clipboard and file
    // commands use.
    const std::string text = GetMschLeiterText(1, 12).str();
    // Each column is padded to its widest entry, and a head is padded to that width but never cut
    // ("Klasse " is 7 like "Gauliga", "Tel Verein" stays 10 over 8-wide phones); no leader has a
    // fax, so no Fax column appears.
    const std::string erwartet =
        "Testgau\r\nRundenwettkampf Luftpistole\r\nMannschaftsleiter 2026/27\r\n"
        "\r\nSch\xfctzen Au\r\n"
        "\r\nKlasse \tMannschaft    \tTel Verein\tMannschaftsleiter\tStrasse \tPlz  \tOrt     \tTel. Privat\t"
        "Tel.Firma/Handy\tMail     \t\r\n"
        "\r\nKL     \tSch\xfctzen Au I \t0821 123\tAnna Alt \tWeg 1   \t86150\tAugsburg\t111\t      \tanna@x.de\t"
        "\r\n       \t              \t        \tBernd Bau\tGasse 22\t86150\tAugsburg\t   \t0170 2\t         \t"
        "\r\n       \tSV Berg I     \t(089) 55\tCarl     \tPlatz 3 \t80000\tBerg    \t333\t      \t         \t"
        "\r\n       "
        "\r\n"
        "\r\nGauliga\tSch\xfctzen Au II\t0821 123\t"
        "\r\n       \tSG Tal I      \t        \tDora     \t        \t     \t        \t   \t      \t         \t"
        "\r\n"
        "\r\nWettkampfleiter: Karl Wolf, Fax: 0821 9, Mail: kw@example.org\r\n\r\n";
    EXPECT_EQ(text, erwartet);

    // No club chosen, or one without a row: head lines, the leader line, nothing between.
    for (int verein : {0, 77})
        EXPECT_EQ(GetMschLeiterText(1, verein).str(), "Testgau\r\nRundenwettkampf Luftpistole\r\nMannschaftsleiter 2026/27\r\n"
                                                       "\r\nWettkampfleiter: Karl Wolf, Fax: 0821 9, Mail: kw@example.org\r\n\r\n");
    // Without the competition leader's row: no head lines, empty contact.
    W("DELETE FROM Wettkampfleiter;");
    EXPECT_EQ(GetMschLeiterText(1, 0).str(), "\r\nWettkampfleiter: , Fax: , Mail: \r\n\r\n");
}

TEST_F(MschLeiter, HeadLineHasOnlyPresentColumnsAndNeverCutsAHead)
{
    // One width per column; a zero width leaves the column and its head out.
    std::array<int, 11> a{};
    a[0] = 2;
    a[2] = 4;
    EXPECT_EQ(GetMschLeiterKopfzeile(a).str(), "\r\nKlasse\tMannschaft\t\r\n");
    a[9] = 5;
    a[1] = 12;
    // Heads keep a fixed order that is not the index order: width 12 at index 1 pads "Tel Verein"
    // from 10 to 12, and width 5 at index 9 pads "Fax" to 5.
    EXPECT_EQ(GetMschLeiterKopfzeile(a).str(), "\r\nKlasse\tMannschaft\tTel Verein  \tFax  \t\r\n");
}

TEST_F(MschLeiter, FileNamesAndEndings)
{
    struct Fall { const char* gewaehlt; const char* datei; };
    // The ending check is case-sensitive: "Liste.TXT" keeps its ending and gets ".txt" appended,
    // while ".html" and ".dbf" are replaced; "a.html.txt" loses both endings and becomes "a.txt".
    for (const Fall& f : {Fall{"Liste", "Liste.txt"}, Fall{"Liste.txt", "Liste.txt"}, Fall{"Liste.html", "Liste.txt"},
                          Fall{"Liste.TXT", "Liste.TXT.txt"}, Fall{"a.html.txt", "a.txt"}, Fall{"b.dbf", "b.txt"}})
        EXPECT_EQ(MschLeiterDateipfad(f.gewaehlt).str(), f.datei) << f.gewaehlt;
    EXPECT_EQ(MschLeiterDateiname(Ansi("      12  Schützen Au")).str(), Ansi("Mannschaftsleiter 12  Schützen Au"));
    // Leading spaces are dropped and '/', ':' and '"' each become '_'.
    EXPECT_EQ(MschLeiterDateiname("      13  SG A/B: \"Nord\"").str(), "Mannschaftsleiter 13  SG A_B_ _Nord_");
}

TEST_F(MschLeiter, ExportToClipboardAndFileAsksBeforeReplacingAFileItDidNotOffer)
{
    TPelk32MannschaftsleiterDlg dlg;
    dlg.show();
    dlg.ComboBoxVereineMschfuehrer->setCurrentIndex(1);
    dlg.ComboBoxVereineMschfuehrerChange();
    // Expected bytes come from the same builder the commands call.
    const std::string text = GetMschLeiterText(1, 12).str();

    dlg.WindowsZwischenablage1Click();
    // The clipboard gets the Ansi text converted back to a QString, while Intdat keeps the raw
    // bytes.
    EXPECT_EQ(QApplication::clipboard()->text(), AnsiString(text).ToQString());
    EXPECT_EQ(Intdat.MschLeiterText.str(), text);
    EXPECT_TRUE(m_boxes.Shown().empty());

    QString vorschlag;
    // Records the name the dialog proposes and answers "Liste.html", which becomes Liste.txt, a
    // file that already exists and was not offered, so an overwrite question must follow.
    SetFileDialogHandler([&](const FileDialogRequest& r) {
        vorschlag = r.fileName;
        return QString("Liste.html");
    });
    WriteFileBytes("Liste.txt", "alt");
    // Queues the reply to that question.
    m_boxes.Answer(IDNO);
    dlg.Speichernunter1Click();
    EXPECT_EQ(vorschlag, QString::fromUtf8("Mannschaftsleiter 12  Schützen Au"));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(ReadFileBytes("Liste.txt"), "alt");  // the user said no

    m_boxes.Clear();
    m_boxes.Answer(IDYES);
    dlg.Speichernunter1Click();
    EXPECT_EQ(ReadFileBytes("Liste.txt"), text);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    // After the yes, the second box is the success message with the written file's name.
    EXPECT_EQ(m_boxes.Texts()[1], "Liste.txt \nerfolgreich gespeichert!");
    EXPECT_EQ(m_boxes.Shown()[1].caption.str(), "Meldung");

    m_boxes.Clear();
    // The folder "fehlt" does not exist; the save must fail with an error box and must not create
    // the folder.
    SetFileDialogHandler([](const FileDialogRequest&) { return QString("fehlt/Liste"); });
    dlg.Speichernunter1Click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], Ansi("Fehler beim Erstellen der Datei\nPfad prüfen!"));
    EXPECT_FALSE(fs::exists("fehlt"));
}
}

#include "platform/PrinterSetup.h"
#include "platform/RecordingCanvas.h"

namespace {
// "Drucken": the print dialog chooses printer and copies; cancelled, nothing prints; with no
// printer at all the user is told.
TEST_F(MschLeiter, PrintCommandGoesThroughThePrintDialog)
{
    auto rec = std::make_shared<PrintRecording>();
    std::vector<PrintJob> gezeigt;
    bool bestaetigen = false;
    QStringList drucker{"Buero"};
    // Captures the list by reference, so clearing it later makes the printer lookup return no
    // printer.
    SetInstalledPrintersHandler([&] { return drucker; });
    SetDefaultPrinterHandler([] { return QString("Buero"); });
    // Records each job shown, sets two copies as a user would, and returns bestaetigen: false acts
    // as a cancel.
    SetPrintDialogHandler([&](PrintJob& job) {
        gezeigt.push_back(job);
        job.copies = 2;
        return bestaetigen;
    });
    SetPrintCanvasFactory(RecordingCanvas::Factory(rec));

    TPelk32MannschaftsleiterDlg dlg;
    dlg.show();
    dlg.ComboBoxVereineMschfuehrer->setCurrentIndex(1);
    dlg.ComboBoxVereineMschfuehrerChange();
    dlg.Drucken1->trigger();
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_EQ(gezeigt[0].title, QString::fromUtf8("DAZ-Mannschaftsleiter Schützen Au"));
    // The dialog was cancelled, so the canvas never began a job.
    EXPECT_EQ(rec->begun, 0);

    bestaetigen = true;
    dlg.Drucken1->trigger();
    EXPECT_TRUE(rec->Completed());
    EXPECT_EQ(rec->job.copies, 2);
    // One page for each class club 12 has a team in, KL and Gauliga.
    EXPECT_EQ(rec->pages.size(), 2u);
    EXPECT_TRUE(m_boxes.Shown().empty());

    drucker.clear();
    dlg.Drucken1->trigger();
    ASSERT_EQ(m_boxes.Texts(), std::vector<std::string>{"Kein Drucker installiert."});

    // Resets every print handler, since the lambdas capture locals of this test.
    SetInstalledPrintersHandler({});
    SetDefaultPrinterHandler({});
    SetPrintDialogHandler({});
    SetPrintCanvasFactory({});
}
}
