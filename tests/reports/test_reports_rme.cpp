// The result report file: bytes against golden records, file names, failed writes.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "reports/PelkAusgabeDlg.h"
#include "reports/RmeDatei.h"
#include "reports/Teilerwertung.h"
#include "support/Fixtures.h"
#include "support/ReportsRmeGolden.h"
#include "support/TestDatabases.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The clock of every test here: 14 December 2026, 09:05 (scramble key 14 + 12 + 73 = 99).
class ReportsRme : public testing::Test {
protected:
    // Tests the result report file (.rme) that the output dialog writes for one match: each saved
    // record is compared byte for byte with a golden record from BuildGoldenRme, alongside file
    // names, match codes and failed or redirected writes. SetUp fixes the clock, club name, season
    // and Teiler ranking; Match inserts a match with fixed day, pair and team codes, Teiler adds
    // Teiler rows, and Speichern runs the save command through a scripted file dialog and returns
    // the file's bytes. Vorlage builds the golden record that goes with Match, and SameRecord
    // names the first differing offset. Later tests write through /dev/full, a file-size limit, a
    // read-only folder and symbolic links, checking that a failed write leaves the old file and
    // that a link is replaced, not followed.
    void SetUp() override
    {
        services::setToday([] { return QDate(2026, 12, 14); });
        services::setTimeOfDay([] { return QTime(9, 5, 41); });
        Konfigdaten.Vereinsname = Ansi("Schützenverein Musterdorf");
        Konfigdaten.Saisonname = "2026/2027";
        Konfigdaten.TeilerwertungAktiv = 0;
    }
    void TearDown() override
    {
        // Resets the clock and the file-dialog handler, whose lambda captures this fixture.
        services::setToday({});
        services::setTimeOfDay({});
        SetFileDialogHandler({});
    }

    // A league match (class index 12) with its codes.
    static void Match(int tindex, int disz, const std::string& heim, const std::string& gast, int staerke, int sortflag)
    {
        InsertTestMannschaft(tindex, disz, heim, gast, staerke, sortflag, 12);
        // These codes build the match code: discipline in two digits, class in three, round in
        // two, pair in two, so discipline 1 gives "01"+"012"+"03"+"04" = "010120304"; home code
        // 171 joins club 17 and team 1.
        VereinDb.Exec("UPDATE Mannschaft SET Dgindex = 3, Paarindex = 4, Vrnrheim = 17, Rmschnrheim = 1, Vrnrgast = 23, "
                      "Rmschnrgast = 2 WHERE Tindex = ?;",
                      {SqlInt(tindex)});
    }
    static void Teiler(int tindex, const char* lane, int wert, int gflag)
    {
        // Streifennr is lane text and is matched against a shooter's lane.
        VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (?, ?, 0, ?, ?);",
                      {SqlInt(tindex), SqlText(lane), SqlInt(wert), SqlInt(gflag)});
    }

    // Saves the shown match through the command, as the user would, and returns the file's bytes.
    std::string Speichern(TPelkAusgabeDlg& dlg, const std::string& pfad)
    {
        // Keeps the dialog request for later checks; answering "" acts as a cancelled dialog.
        SetFileDialogHandler([this, pfad](const FileDialogRequest& r) {
            m_request = r;
            return QString::fromStdString(pfad);
        });
        dlg.Speichernunter1Click();
        return ReadFileBytes(pfad);
    }

    GoldenRme Vorlage(const std::string& heim, const std::string& gast) const
    {
        GoldenRme g;
        // Date and minute match SetUp's clock; the seconds are not part of the record.
        g.tag = 14, g.monat = 12, g.jahr = 2026, g.stunde = 9, g.minute = 5;
        g.verein = Ansi("Schützenverein Musterdorf");
        g.saison = "2026/2027";
        g.heimname = heim;
        g.gastname = gast;
        g.wettkampfcode = "010120304";
        g.disz = "1", g.mkl = "12", g.dg = "3", g.paar = "4", g.heimkennung = "171", g.gastkennung = "232";
        return g;
    }
    // Fills a side up to the 15 entries the record always holds, each empty slot as number "0",
    // empty name and lane, and result "0".
    static void Auffuellen(std::vector<GoldenRmeEntry>& e)
    {
        while (e.size() < 15) e.push_back({"0", "", "", "0", ""});
    }

    TestDatabases m_db;  // before SetUp, which changes its configuration
    FileDialogRequest m_request;
};

// Equal records, or the first offset where they differ.
testing::AssertionResult SameRecord(const std::string& ist, const std::string& soll)
{
    // Sizes are compared first so the offset loop stays inside both strings.
    if (ist.size() != soll.size()) return testing::AssertionFailure() << "size " << ist.size() << " != " << soll.size();
    for (std::size_t i = 0; i < ist.size(); ++i)
        if (ist[i] != soll[i])
            return testing::AssertionFailure() << "first difference at offset " << i << ": "
                                               << int(static_cast<unsigned char>(ist[i])) << " != "
                                               << int(static_cast<unsigned char>(soll[i]));
    return testing::AssertionSuccess();
}

TEST_F(ReportsRme, WholeRingsWithoutTeilerByteForByte)
{
    ScriptedMessageBoxes boxes;
    const std::string heim = "SV Musterdorf I ", gast = Ansi("Schützengilde Öd II");
    Match(5, 0, heim, gast, 4, 0);
    for (const TestShooter& s : {TestShooter{1, 1001, "Anna", "1", 0, 95}, TestShooter{1, 1002, Ansi("Jörg"), "2", 1, 100},
                                 TestShooter{1, 1003, "Carl", "3", 2, 87}, TestShooter{1, 1004, "Dora", "4", 3, 91},
                                 TestShooter{1, 1005, "Emil", "5", 4, 78}, TestShooter{0, 2001, "Gabi", "6", 0, 99},
                                 TestShooter{0, 2002, "Hans", "7", 2, 90}})
        InsertTestErgebnis(5, s);
    Teiler(5, "1", 120, 1);  // Teiler ranking off: no Teiler goes into the file

    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    const std::string pfad = (fs::current_path() / "meldung.rme").string();
    const std::string bytes = Speichern(dlg, pfad);

    GoldenRme g = Vorlage(heim, gast);
    g.wettkampfcode = "000120304";
    g.disz = "0";
    g.staerke = "4";
    // With a strength of 4, Emil's 780 is left out: 950+1000+870+910 = 3730; the guest side gives
    // 990+900 = 1890.
    g.heimsumme = "3730";
    g.gastsumme = "1890";
    g.heim = {{"1001", "Anna", "1", "950"}, {"1002", Ansi("Jörg"), "2", "1000"}, {"1003", "Carl", "3", "870"},
              {"1004", "Dora", "4", "910"}, {"1005", "Emil", "5", "780"}};
    // The guests sit at positions 0 and 2, so slot 1 is an empty entry; whole rings are written
    // times ten (99 becomes "990").
    g.gast = {{"2001", "Gabi", "6", "990"}, {"0", "", "", "0"}, {"2002", "Hans", "7", "900"}};
    Auffuellen(g.heim);
    Auffuellen(g.gast);
    // A record is always 3072 bytes.
    ASSERT_EQ(bytes.size(), 3072u);
    EXPECT_TRUE(SameRecord(bytes, BuildGoldenRme(g)));

    // The dialog offered the file name of the two teams in the discipline's folder (a blank there means none).
    EXPECT_EQ(m_request.title, "Ergebnisdatei speichern unter");
    EXPECT_EQ(m_request.filter, "Ergebnisdatei (*.rme)|*.rme");
    // Spaces and non-ASCII letters become '_', the trailing space is dropped, and '-' joins home
    // and guest.
    EXPECT_EQ(m_request.fileName, "SV_Musterdorf_I-Sch_tzengilde__d_II.rme");
    EXPECT_EQ(m_request.directory, "");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.str(), "Datei\n" + pfad + "\nerstellt!");
    EXPECT_EQ(boxes.Shown()[0].caption.str(), "Info");
    EXPECT_EQ(boxes.Shown()[0].icon(), unsigned(MB_ICONINFORMATION));
    // A successful save stores the chosen file's folder as Ergfilepfad of discipline 0.
    EXPECT_EQ(VereinDb.Query("SELECT Ergfilepfad FROM Disznamen WHERE Nr = 0;").Cell(0, 0).str(), fs::current_path().string());

    // The next save starts in that folder.
    Speichern(dlg, pfad);
    EXPECT_EQ(m_request.directory.toStdString(), fs::current_path().string());

    // Cancelled: nothing written, nothing shown, the folder stays.
    VereinDb.Exec("UPDATE Disznamen SET Ergfilepfad = 'x' WHERE Nr = 0;");
    boxes.Clear();
    // An empty answer is a cancel.
    Speichern(dlg, "");
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(VereinDb.Query("SELECT Ergfilepfad FROM Disznamen WHERE Nr = 0;").Cell(0, 0).str(), "x");
}

TEST_F(ReportsRme, TenthsWithTeilerAndCutNamesByteForByte)
{
    ScriptedMessageBoxes boxes;
    Konfigdaten.TeilerwertungAktiv = 1;
    // Discipline 1 counts tenths, so results such as 953 are written unchanged.
    VereinDb.Exec("UPDATE Disznamen SET Zehntelflag = 1 WHERE Nr = 1;");
    const std::string heim(60, 'H'), gast = "Gast";
    const std::string langerName = "Maximiliane-Theodora von und zu Hohenstein";  // 42 characters
    Match(6, 1, heim, gast, 2, 1);
    for (const TestShooter& s : {TestShooter{1, 11, "Null", "0", 0, 100, 1000}, TestShooter{1, 12, langerName, "7", 1, 99, 990},
                                 TestShooter{1, 13, "Drei", "3", 2, 95, 953}, TestShooter{1, 14, "Ix", "x5", 3, 87, 870},
                                 TestShooter{0, 21, "Gast", "Bahn 12 ganz links", 0, 123, 1234}})
        InsertTestErgebnis(6, s);
    Teiler(6, "3", 150, 1);
    Teiler(6, "3", 87, 1);
    Teiler(6, "3", 20, 0);      // not counting
    Teiler(9, "3", 5, 1);       // another match
    Teiler(6, "7", 50000, 1);   // at the limit: no Teiler
    Teiler(6, "7", 60000, 1);
    Teiler(6, "x5", 3, 1);      // lane text without a number: no lookup
    Teiler(6, "0", 4, 1);

    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    const std::string bytes = Speichern(dlg, (fs::current_path() / "z.rme").string());

    GoldenRme g = Vorlage(heim, gast);
    g.teiler = true;
    g.staerke = "2";
    g.disz = "1";
    g.heimsumme = "1990";
    // Home total 1990 is 1000 + 990, the first two of four shooters for a strength of two.
    g.gastsumme = "1234";  // one guest for a strength of two: his result is the team's total
    // Only Drei, on lane "3", gets a Teiler: 87, the smaller of the two counting values 150 and
    // 87.
    g.heim = {{"11", "Null", "0", "1000"}, {"12", langerName, "7", "990"}, {"13", "Drei", "3", "953", "87"}, {"14", "Ix", "x5", "870"}};
    g.gast = {{"21", "Gast", "Bahn 12 ganz links", "1234"}};
    Auffuellen(g.heim);
    Auffuellen(g.gast);
    EXPECT_TRUE(SameRecord(bytes, BuildGoldenRme(g)));
    // Cut at their widths: 49 bytes of the team name, 30 of the shooter's name, 13 of the lane.
    EXPECT_EQ(bytes.substr(313, 50), std::string(49, 'H') + '\0');
    EXPECT_EQ(bytes.substr(972 + 70 + 18, 31), langerName.substr(0, 30) + '\0');
    EXPECT_EQ(bytes.substr(2022 + 49, 14), std::string("Bahn 12 ganz ") + '\0');
    EXPECT_EQ(bytes.substr(414 + 20, 10), std::string("87") + std::string(8, '\0'));
}

TEST_F(ReportsRme, ScrambledByteThatComesOutZeroEndsTheField)
{
    ScriptedMessageBoxes boxes;
    // 'u' (117) at position 40: 117 + 99 + 40 = 256, a 0 byte.
    const std::string heim = std::string(40, 'A') + "uBCD", gast = "Gast";
    Match(7, 0, heim, gast, 1, 0);
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    const std::string bytes = Speichern(dlg, (fs::current_path() / "s.rme").string());

    GoldenRme g = Vorlage(heim, gast);
    g.wettkampfcode = "000120304";
    g.disz = "0";
    g.staerke = "1";
    g.heimsumme = "0";
    g.gastsumme = "0";
    Auffuellen(g.heim);
    Auffuellen(g.gast);
    EXPECT_TRUE(SameRecord(bytes, BuildGoldenRme(g)));
    // The scrambled name starts at 204: its first byte is 65 + 99 + 0 = 164; from position 40 the
    // field is zero, while the copy at 313 still holds the letters after 'u'.
    EXPECT_EQ(static_cast<unsigned char>(bytes[204]), static_cast<unsigned char>('A' + 99));
    EXPECT_EQ(bytes.substr(204 + 40, 10), std::string(10, '\0'));
    EXPECT_EQ(bytes.substr(313 + 41, 3), "BCD");
}

TEST_F(ReportsRme, FileNameTable)
{
    // Spaces, '/', '#', '\' and each non-ASCII byte become '_'; dots and trailing spaces are
    // dropped; '-', '_' and digits are kept; two empty names give "-.rme".
    const struct { const char* heim; const char* gast; const char* datei; } faelle[] = {
        {"SV Musterdorf I ", "Schützenverein St. Georg II", "SV_Musterdorf_I-Sch_tzenverein_St_Georg_II.rme"},
        {"A/B I", "..\\Gast", "A_B_I-_Gast.rme"},
        {"Nr#1", "Café   ", "Nr_1-Caf_.rme"},
        {"ÄÖÜäöüß", "a-b_c9", "_______-a-b_c9.rme"},
        {"", "", "-.rme"},
    };
    int tindex = 1;
    for (const auto& f : faelle) {
        // Ansi encoding makes each umlaut one byte, hence one '_' each.
        InsertTestMannschaft(tindex, 0, Ansi(f.heim), Ansi(f.gast));
        EXPECT_EQ(GetRmefilemachdaten(tindex).Dateiname.str(), f.datei) << f.heim << " / " << f.gast;
        ++tindex;
    }
}

TEST_F(ReportsRme, RecordNamesTheMatch)
{
    Match(8, 1, "H", "G", 4, 0);
    const _rmefilemachdaten d = GetRmefilemachdaten(8);
    EXPECT_EQ(d.Wettkampfcode.str(), "010120304");
    EXPECT_EQ(d.Heimkennung, 171);
    EXPECT_EQ(d.Gastkennung, 232);
    EXPECT_EQ(d.Mschstaerke, 4);
    // Without such a match the name is "-.rme" and the code is all zeros.
    const _rmefilemachdaten keine = GetRmefilemachdaten(99);
    EXPECT_EQ(keine.Dateiname.str(), "-.rme");
    EXPECT_EQ(keine.Wettkampfcode.str(), "000000000");
}

// A strength beyond 15 still gives 15 entries per side and the totals of the sheet.
TEST_F(ReportsRme, StrengthBeyondFifteenStaysInsideTheRecord)
{
    ScriptedMessageBoxes boxes;
    // A strength of 40 is capped at 15 in the record; the total is 15 × 900 = 13500.
    Match(9, 0, "H", "G", 40, 0);
    for (int i = 0; i < 15; ++i) InsertTestErgebnis(9, {1, 100 + i, "S", "1", i, 90});
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    const std::string bytes = Speichern(dlg, (fs::current_path() / "n.rme").string());

    GoldenRme g = Vorlage("H", "G");
    g.wettkampfcode = "000120304";
    g.disz = "0";
    g.staerke = "15";
    g.heimsumme = "13500";
    g.gastsumme = "0";
    for (int i = 0; i < 15; ++i) g.heim.push_back({std::to_string(100 + i), "S", "1", "900"});
    Auffuellen(g.gast);
    EXPECT_TRUE(SameRecord(bytes, BuildGoldenRme(g)));
}

TEST_F(ReportsRme, ReadOnlyOldFileIsReplaced)
{
    ScriptedMessageBoxes boxes;
    Match(5, 0, "H", "G", 4, 0);
    const std::string pfad = (fs::current_path() / "alt.rme").string();
    WriteFileBytes(pfad, "OLD");
    // Makes the old file read-only; the save must still leave a full 3072-byte record.
    chmod(pfad.c_str(), 0444);
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    EXPECT_EQ(Speichern(dlg, pfad).size(), 3072u);
}

// Writes the shown match's record to a path; the result of WriteRmeDatei.
int Schreiben(const std::string& pfad)
{
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    // Takes the shown match's file data and replaces only the file name, so WriteRmeDatei writes
    // to the path without a dialog; 1 means written, 0 failed.
    _rmefilemachdaten d = GetRmefilemachdaten(dlg.AktTindex());
    d.Dateiname = pfad;
    return WriteRmeDatei(dlg.Match(), d);
}

std::vector<std::string> Eintraege(const fs::path& ordner)
{
    std::vector<std::string> n;
    // File names only, to show that no other file is left beside the old one.
    for (const auto& e : fs::directory_iterator(ordner)) n.push_back(e.path().filename().string());
    return n;
}

TEST_F(ReportsRme, FullDiskReportsFailureAndKeepsTheOldFile)
{
    ScriptedMessageBoxes boxes;
    Match(5, 0, "H", "G", 4, 0);

    // The device that is always full.
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    // /dev/full accepts the open but fails every write.
    SetFileDialogHandler([](const FileDialogRequest&) { return QString("/dev/full"); });
    dlg.Speichernunter1Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.str(), "Fehler beim Erstellen der Datei\n/dev/full");
    EXPECT_EQ(boxes.Shown()[0].caption.str(), "Fehler");
    EXPECT_EQ(boxes.Shown()[0].icon(), unsigned(MB_ICONERROR));
    // The folder is stored even though the write failed.
    EXPECT_EQ(VereinDb.Query("SELECT Ergfilepfad FROM Disznamen WHERE Nr = 0;").Cell(0, 0).str(), "/dev");
    // The device stays a device; it is not replaced by a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // A disk that fills up in the middle of the write, with an older file in place.
    fs::create_directory("voll");
    WriteFileBytes("voll/alt.rme", "OLD");
    rlimit alt{};
    getrlimit(RLIMIT_FSIZE, &alt);
    rlimit klein = alt;
    // A 1000-byte file-size limit stops the 3072-byte record partway.
    klein.rlim_cur = 1000;
    // Ignoring SIGXFSZ turns an over-limit write into a write error instead of ending the process.
    auto* vorher = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &klein);
    const int ergebnis = Schreiben((fs::current_path() / "voll/alt.rme").string());
    // Restores the limit and the signal handler right after the write, before any check.
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, vorher);
    EXPECT_EQ(ergebnis, 0);
    EXPECT_EQ(ReadFileBytes("voll/alt.rme"), "OLD");
    EXPECT_EQ(Eintraege("voll"), std::vector<std::string>{"alt.rme"});
}

TEST_F(ReportsRme, ReadOnlyFolderReportsFailureAndKeepsTheOldFile)
{
    Match(5, 0, "H", "G", 4, 0);
    chmod(".", 0711);
    fs::create_directory("nurlesen");
    WriteFileBytes("nurlesen/alt.rme", "OLD");
    chmod("nurlesen/alt.rme", 0666);  // the file itself could be overwritten
    // The folder is not writable, so no new file can be created beside alt.rme although alt.rme
    // itself is writable.
    chmod("nurlesen", 0555);
    int ergebnis;
    {
        OrdinaryUserFiles user;
        ergebnis = Schreiben((fs::current_path() / "nurlesen/alt.rme").string());
    }
    // Restores write permission on the folder before the checks.
    chmod("nurlesen", 0755);
    EXPECT_EQ(ergebnis, 0);
    EXPECT_EQ(ReadFileBytes("nurlesen/alt.rme"), "OLD");
    EXPECT_EQ(Eintraege("nurlesen"), std::vector<std::string>{"alt.rme"});
}
}

TEST_F(ReportsRme, ALinkNamedLikeTheFileIsReplacedAndWhatItPointsToStaysAsItWas)
{
    ScriptedMessageBoxes boxes;
    Match(5, 0, "H", "G", 4, 0);
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    // Takes the match once so each case writes the same data.
    const AusgabeMatch match = dlg.Match();
    fs::create_directory("draussen");
    const std::string fremd = fs::absolute("draussen/fremd").string();
    auto mitPfad = [&](const std::string& pfad) {
        _rmefilemachdaten d = GetRmefilemachdaten(dlg.AktTindex());
        d.Dateiname = pfad;
        return d;
    };
    // Each case names the link, its target, the write to perform, and the size the new file must
    // have.
    const struct Fall {
        const char* name;
        std::string link;
        std::string ziel;
        std::function<int()> schreiben;
        std::size_t groesse;
    } faelle[] = {
        {"chosen folder", "H-G.rme", fremd, [&] { return WriteRmeDatei(match, mitPfad(fs::absolute("H-G.rme").string())); }, 3072},
        {"archive", "Archiv/H-G.rme", fremd,
         [&] {
             _rmefilemachdaten d = GetRmefilemachdaten(dlg.AktTindex());
             return WriteRmeDateiInsArchiv(match, d);
         },
         3072},
        {"Teiler file", "w.csv", fremd, [&] { return WriteTeilerwertungCsv({}, mitPfad("w.csv"), "Kopf\r"); }, 5},
        {"a device", "geraet.rme", "/dev/null", [&] { return WriteRmeDatei(match, mitPfad("geraet.rme")); }, 3072},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Recreates the outside target as read-only "FREMD" for each case that uses it.
        if (f.ziel == fremd) {
            fs::remove(fremd);
            WriteFileBytes(fremd, "FREMD");
            chmod(fremd.c_str(), 0444);
        }
        fs::create_symlink(f.ziel, f.link);
        EXPECT_EQ(f.schreiben(), 1);
        // symlink_status looks at the name itself: a regular file shows the link was replaced
        // instead of written through.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.link)));
        EXPECT_EQ(fs::file_size(f.link), f.groesse);
        if (f.ziel == fremd) {
            struct stat st {};
            ASSERT_EQ(stat(fremd.c_str(), &st), 0);
            // The target keeps mode 0444 and its contents.
            EXPECT_EQ(st.st_mode & 07777, 0444u);
            EXPECT_EQ(ReadFileBytes(fremd), "FREMD");
        } else {
            // The device the link pointed to is still a character device.
            EXPECT_TRUE(fs::is_character_file(f.ziel));
        }
    }
    EXPECT_TRUE(boxes.Shown().empty());
}
