// Import of the competition leader's participant file and the upload access text.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "app/WklDatei.h"
#include "data/Import.h"
#include "data/Ligadaten.h"
#include "platform/Services.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"
#include "support/WklDateiBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Participant file name the tests write into the working directory before each import.
const char* kDatei = "Bezirk.daz";

// Everything an import may change: the leader file, every club row and the configuration record.
struct Zustand {
    std::string wkl;
    std::vector<std::vector<std::vector<AnsiString>>> verein;
    KfgBytes konfig;
    bool operator==(const Zustand&) const = default;
};

// Takes a snapshot of everything an import may change, so that a failed import can be checked by
// comparing two snapshots with the defaulted ==. ORDER BY 1 sorts each table by its first column,
// so rows compare equal whatever order SQLite returns them in. The configuration is compared in
// serialized form, which covers every field at once.
Zustand zustand()
{
    Zustand z;
    z.wkl = ReadFileBytes(Intdat.WklDbPfad.str());
    for (const char* t : {"Disznamen", "Wettkampfleiter", "Mannschaft", "Ergebnisse", "Schuss", "Teiler", "Mailversand",
                          "Mschvorgabe"})
        z.verein.push_back(VereinDb.Query(AnsiString("SELECT * FROM ") + t + " ORDER BY 1;").rows);
    z.konfig = SerializeKonfig(Konfigdaten);
    return z;
}

// Descriptors of this process that point at the file.
int offeneDeskriptoren(const std::string& pfad)
{
    int n = 0;
    // The links under /proc/self/fd hold absolute paths, so the path is made absolute and resolved
    // before comparing.
    const auto ziel = fs::weakly_canonical(pfad);
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // With the error_code overload, an entry that cannot be read yields an empty path, which
        // never matches, instead of throwing.
        if (fs::read_symlink(e.path(), ec) == ziel) ++n;
    }
    return n;
}

// Returns the first row of a one-parameter query as strings, or an empty vector when no row
// matches, which the mail checks use to assert that a row is absent.
std::vector<std::string> zeile(const Database& db, const char* sql, int64_t nr)
{
    const SqlTable t = db.Query(sql, {SqlInt(nr)});
    std::vector<std::string> r;
    if (!t.Empty())
        for (const auto& c : t.rows[0]) r.push_back(c.str());
    return r;
}

// Asks SQLite for the root page of a table inside a raw image. The image goes to a scratch file
// because sqlite3_open needs a path, and the file is removed afterwards. Returns 0 when the table
// is not in the schema, since the step then yields no row.
int rootPage(const std::string& image, const char* tabelle)
{
    WriteFileBytes("seite.db", image);
    sqlite3* db = nullptr;
    sqlite3_open("seite.db", &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?;", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, tabelle, -1, SQLITE_STATIC);
    const int seite = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove("seite.db");
    return seite;
}

class ImportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed date makes the import day stored in the configuration predictable; TearDown
        // clears it again.
        services::setToday([] { return QDate(2026, 10, 3); });
        // The club's own settings that the import must keep.
        VereinDb.Exec("UPDATE Disznamen SET WklNr = 1, Mschstaerke = 6, Druckername = 'Drucker A' WHERE Nr = 0;");
        // Discipline 1 points at leader 7, whom the standard leader image lacks (only leaders 1
        // and 2 end up in the club database), so its mail recipient must stay as inserted below.
        VereinDb.Exec("UPDATE Disznamen SET WklNr = 7 WHERE Nr = 1;");
        VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailpw, Mailadrempfaenger) VALUES (0, 'html', 'alt@example');");
        VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailpw, Mailadrempfaenger) VALUES (1, 'stdtxt', 'lp@example');");
        texte.gauname = Ansi("Bezirk Oberföhring");
        texte.datenstand = "02.10.2026";
        // The eight digits give the four field lengths in pairs, 05, 08, 11 and 11, followed by
        // the texts they split: userA, password, ftp.example and /upload/rwk, as the decoding
        // checks in the first test expect.
        texte.ftpKlartext = "05081111userApassword" "ftp.example/upload/rwk";
    }
    void TearDown() override { services::setToday({}); }

    // Wraps the image in a participant file with the current texte and imports it; the tests
    // expect 1 for a file taken over and 0 for a refused one.
    int importiere(const std::string& image)
    {
        WriteFileBytes(kDatei, BuildWklDatei(texte, image));
        return ImportWklDaten(kDatei);
    }

    TestDatabases dbs;
    // Tests read Shown() to check whether the import reported something to the user.
    ScriptedMessageBoxes boxes;
    WklDateiTexte texte;
};
}

TEST_F(ImportTest, GoodFileReplacesLeaderDataAndUpdatesClubAndConfiguration)
{
    const std::string image = BuildWklImage(StandardWklBild());
    WriteFileBytes(kDatei, BuildWklDatei(texte, image));
    // The participant file is made read-only to check that the import leaves it writable
    // afterwards.
    chmod(kDatei, 0444);
    // A journal left by an interrupted connection must not be applied to the new file.
    WriteFileBytes(Intdat.WklDbPfad.str() + "-journal", std::string(4096, 'x'));

    ASSERT_EQ(ImportWklDaten(kDatei), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(access(kDatei, W_OK), 0);

    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    // After success, none of the side files the import works with may remain beside the leader
    // database.
    for (const char* rest : {"-journal", ".neu", ".alt", ".neu-journal"})
        EXPECT_FALSE(fs::exists(Intdat.WklDbPfad.str() + rest)) << rest;
    ASSERT_TRUE(WklDb.IsOpen());
    EXPECT_EQ(GetMannschaftsname(1, 2).str(), Ansi("SV Tell Großdorf II"));
    // The starting values are the opposite of the expected ones, so the checks pass only if
    // sqlite3_db_config really reports the settings; -1 queries a setting without changing it.
    int defensiv = 0, vertraut = 1;
    sqlite3_db_config(WklDb.Handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensiv);
    sqlite3_db_config(WklDb.Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &vertraut);
    EXPECT_EQ(defensiv, 1);
    EXPECT_EQ(vertraut, 0);

    EXPECT_EQ(Konfigdaten.Gauname, Ansi("Bezirk Oberföhring"));
    EXPECT_EQ(Konfigdaten.Saisonname, "2026/2027");  // of the discipline with the lowest Nr
    EXPECT_EQ(Konfigdaten.Datenstand, "02.10.2026");
    EXPECT_EQ(Konfigdaten.WklDatenVorhanden, 1);
    // The import day is derived from the date fixed in SetUp, so this value changes if that date
    // does.
    EXPECT_EQ(Konfigdaten.Importtag, 26 * 365 + 273 + 3);
    const std::string ftp = ScrambleFtpZugang(texte.ftpKlartext);
    // The scrambled access text sits at the start of the field, followed by a zero byte that ends
    // it.
    EXPECT_EQ(std::string(Konfigdaten.FtpZugangsfeld.begin(), Konfigdaten.FtpZugangsfeld.begin() + ftp.size()), ftp);
    EXPECT_EQ(Konfigdaten.FtpZugangsfeld[ftp.size()], 0);
    DecodeFtpZugang();
    EXPECT_EQ(Intdat.FtpBenutzer, "userA");
    EXPECT_EQ(Intdat.FtpPasswort, "password");
    EXPECT_EQ(Intdat.FtpHost, "ftp.example");
    EXPECT_EQ(Intdat.FtpVerzeichnis, "/upload/rwk");

    // Disciplines: names and season taken over, the club's settings kept, a new one with the defaults.
    const char* disz = "SELECT * FROM Disznamen WHERE Nr = ?;";
    auto d0 = zeile(VereinDb, disz, 0);
    // The columns holding 6 and Drucker A from SetUp survive the import, while name and season are
    // replaced.
    ASSERT_EQ(d0.size(), 23u);
    EXPECT_EQ(d0[1], Ansi("Luftgewehr Schüler"));
    EXPECT_EQ(d0[2], "2026/2027");
    EXPECT_EQ(d0[7], "6");
    EXPECT_EQ(d0[11], "Drucker A");
    EXPECT_EQ(zeile(VereinDb, disz, 1)[1], Ansi("Luftpistole Aufläge"));
    // Discipline 3 exists only in the leader image, so the import creates it with default club
    // settings.
    EXPECT_EQ(zeile(VereinDb, disz, 3),
              (std::vector<std::string>{"3", "Kleinkaliber", "2026/2027", "0", "0", "0", "0", "4", "4", "1", "50", " ",
                                        " ", "2", "2", "2", "50", "1", "1", "1", "0", "0", "0"}));

    // Competition leaders: as the leader database holds them.
    const char* wkl = "SELECT * FROM Wettkampfleiter WHERE Nr = ?;";
    // Leader rows are copied unchanged, so every column equals the leader database's row; the
    // count check rules out rows left from before.
    for (int nr : {1, 2}) EXPECT_EQ(zeile(VereinDb, wkl, nr), zeile(WklDb, wkl, nr)) << nr;
    EXPECT_EQ(zeile(VereinDb, wkl, 1)[1], Ansi("Jürgen Müller"));
    EXPECT_EQ(VereinDb.Query("SELECT Nr FROM Wettkampfleiter;").RowCount(), 2);

    // Mail recipients: only where the discipline's leader exists; the body type stays.
    const char* mail = "SELECT Mailpw, Mailadrempfaenger FROM Mailversand WHERE Disznr = ?;";
    // Discipline 0 points at leader 1, who exists, so the address comes from that leader while
    // Mailpw from SetUp stays. Discipline 1 points at the unknown leader 7 and keeps both values.
    EXPECT_EQ(zeile(VereinDb, mail, 0), (std::vector<std::string>{"html", "mueller@bezirk.example"}));
    EXPECT_EQ(zeile(VereinDb, mail, 1), (std::vector<std::string>{"stdtxt", "lp@example"}));
    EXPECT_TRUE(zeile(VereinDb, mail, 3).empty());  // WklNr 0 names no leader
}

TEST_F(ImportTest, ConfigurationIsWrittenRightAfterASuccessfulImport)
{
    const std::string konfig = ArbeitsPfad(Intdat.Konfigdateiname).str();
    // A header text other than the expected one makes the import refuse the file before any
    // configuration file is written.
    texte.kopf = "Andere Datei";
    ASSERT_EQ(importiere(BuildWklImage(StandardWklBild())), 0);
    EXPECT_FALSE(fs::exists(konfig));

    // Fresh texts restore the default header, so the second import is taken over.
    texte = WklDateiTexte{};
    texte.gauname = "Bezirk Nord";
    ASSERT_EQ(importiere(BuildWklImage(StandardWklBild())), 1);
    const std::string b = ReadFileBytes(konfig);
    // The file is checked by its own bytes: it has exactly the record size and parses to the
    // values of the import just done.
    const _stammdaten k = ParseKonfig(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    EXPECT_EQ(b.size(), _stammdaten::Size);
    EXPECT_EQ(k.WklDatenVorhanden, 1);
    EXPECT_EQ(k.Gauname, "Bezirk Nord");
    EXPECT_EQ(k.Importtag, Konfigdaten.Importtag);
}

TEST_F(ImportTest, ImageFileIsCreatedNewNeverThroughALink)
{
    WriteFileBytes("opfer.txt", "nicht anfassen");
    // A link is planted where the import writes its new image; the import must create a new file
    // rather than write through the link into opfer.txt.
    fs::create_symlink(fs::absolute("opfer.txt"), Intdat.WklDbPfad.str() + ".neu");
    const std::string image = BuildWklImage(StandardWklBild());
    ASSERT_EQ(importiere(image), 1);
    EXPECT_EQ(ReadFileBytes("opfer.txt"), "nicht anfassen");
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    // The leader database ends up a regular file holding the image, not the planted link moved
    // into place.
    EXPECT_FALSE(fs::is_symlink(Intdat.WklDbPfad.str()));
}

TEST_F(ImportTest, ParticipantFileReachedThroughALinkKeepsTheModeOfItsTarget)
{
    fs::create_directory("draussen");
    // The real participant file lives in another folder and is read-only; the import gets only a
    // link to it.
    const std::string ziel = fs::absolute("draussen/bezirk.daz").string();
    WriteFileBytes(ziel, BuildWklDatei(texte, BuildWklImage(StandardWklBild())));
    chmod(ziel.c_str(), 0444);
    fs::create_symlink(ziel, "verweis.daz");
    ASSERT_EQ(ImportWklDaten("verweis.daz"), 1);
    struct stat st {};
    ASSERT_EQ(stat(ziel.c_str(), &st), 0);
    // Only the permission bits are compared: following the link, the target must keep mode 0444.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(ImportTest, BadFilesChangeNothing)
{
    // A first good import sets up leader data and club rows, so each refused file below has
    // existing state it could damage.
    ASSERT_EQ(importiere(BuildWklImage(StandardWklBild())), 1);
    // A different season makes this file differ from what is installed, so a wrong take-over would
    // show in the snapshot.
    const std::string gut = BuildWklDatei(texte, BuildWklImage(StandardWklBild("2030/2031")));
    // The bare database image, without the header that BuildWklDatei puts in front of it.
    const std::string image = gut.substr(wkldatei::ImageOffset);

    WklBild ohneTabelle = StandardWklBild();
    ohneTabelle.ohneTabellen = {"Msch_fuehrer"};
    WklBild ohneSpalte;
    // A default WklBild whose Schuetzen table is declared with three columns only.
    ohneSpalte.andereTabellen = {{"Schuetzen", "CREATE TABLE Schuetzen (Passnr INTEGER, VrNr INTEGER, Name STRING);"}};
    // The page of a table that the import does not read itself: only the integrity check finds it.
    std::string kaputt = image;
    // The root page must lie past page 1, which holds the schema. Overwriting it then leaves the
    // file openable, so only an integrity check finds the damage.
    const std::size_t seite = static_cast<std::size_t>(rootPage(image, "Schuetzen"));
    ASSERT_GT(seite, 1u);
    // Pages are numbered from 1, so page n covers bytes (n-1)*4096 up to n*4096; for root page 3
    // that is bytes 8192 to 12287. The loop assumes 4096-byte pages.
    for (std::size_t i = (seite - 1) * 4096; i < seite * 4096; ++i) kaputt[i] = char(0xA5);

    std::string andereVersion = gut;
    // Replaces the first occurrence of this marker, so the file claims another version while the
    // rest stays intact.
    andereVersion.replace(andereVersion.find("0705"), 4, "0605");
    const std::string kopf = gut.substr(0, wkldatei::ImageOffset);
    const struct Fall {
        const char* name;
        std::string bytes;
    } faelle[] = {
        {"leer", ""},
        {"nur Kopftext", gut.substr(0, 30)},
        {"endet im Block", gut.substr(0, 1000)},
        {"ohne Datenbank", kopf},
        {"andere Version", andereVersion},
        {"kein SQLite", kopf + std::string(8192, 'Q')},
        {"Datenbank abgeschnitten", kopf + image.substr(0, image.size() / 2)},
        {"Datenbank beschädigt", kopf + kaputt},
        {"Tabelle fehlt", kopf + BuildWklImage(ohneTabelle)},
        {"Spalte fehlt", kopf + BuildWklImage(ohneSpalte)},
    };
    // One snapshot serves all cases: since no case may change anything, the state stays the one
    // after the first import.
    const Zustand vorher = zustand();
    for (const auto& f : faelle) {
        WriteFileBytes(kDatei, f.bytes);
        EXPECT_EQ(ImportWklDaten(kDatei), 0) << f.name;
        EXPECT_TRUE(zustand() == vorher) << f.name;
        // A refused file must leave no half-written new image behind.
        EXPECT_FALSE(fs::exists(Intdat.WklDbPfad.str() + ".neu")) << f.name;
        // The old leader connection is still open and answers after each refusal.
        EXPECT_EQ(GetMannschaftsname(2, 1).str(), "SG Kleinau I") << f.name;
    }
    // A file that does not exist is refused like the bad ones, and no refusal shows a message box.
    EXPECT_EQ(ImportWklDaten("fehlt.daz"), 0);
    EXPECT_TRUE(zustand() == vorher);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ImportTest, FailedClubUpdateRollsBackEverything)
{
    ASSERT_EQ(importiere(BuildWklImage(StandardWklBild())), 1);
    texte.gauname = "Anderer Bezirk";
    // The snapshot is taken after changing only texte, which matters only if the next import is
    // taken over.
    const Zustand vorher = zustand();

    // A club table the import writes cannot take the rows.
    VereinDb.Exec("ALTER TABLE Mailversand RENAME TO Mailversand_weg;");
    VereinDb.Exec("CREATE TABLE Mailversand (Disznr INTEGER);");
    boxes.Clear();
    // A write error in the club update is reported in exactly one box captioned Fehler.
    EXPECT_EQ(importiere(BuildWklImage(StandardWklBild("2030/2031"))), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
    VereinDb.Exec("DROP TABLE Mailversand;");
    VereinDb.Exec("ALTER TABLE Mailversand_weg RENAME TO Mailversand;");
    EXPECT_TRUE(zustand() == vorher);

    // The club database is locked by another program when the changes are committed.
    sqlite3* fremd = nullptr;
    ASSERT_EQ(sqlite3_open(Intdat.VereinDbPfad.c_str(), &fremd), SQLITE_OK);
    // A read transaction on a second connection keeps its lock on the club database, so the
    // import's commit cannot get the write lock it needs.
    sqlite3_exec(fremd, "BEGIN; SELECT count(*) FROM Disznamen;", nullptr, nullptr, nullptr);
    // A short busy timeout makes the import give up after about 20 ms instead of waiting for the
    // other connection.
    sqlite3_busy_timeout(VereinDb.Handle(), 20);
    boxes.Clear();
    EXPECT_EQ(importiere(BuildWklImage(StandardWklBild("2030/2031"))), 0);
    EXPECT_FALSE(boxes.Shown().empty());
    sqlite3_exec(fremd, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(fremd);
    EXPECT_TRUE(zustand() == vorher);
    // No copy of the previous leader database is left, and the previous data stay readable through
    // the open connection.
    EXPECT_FALSE(fs::exists(Intdat.WklDbPfad.str() + ".alt"));
    EXPECT_EQ(GetMannschaftsname(1, 1).str(), Ansi("SV Tell Großdorf I"));
}

TEST_F(ImportTest, TwoImportsInARowLeaveTheSecondImageAndOneConnection)
{
    // 3000 extra shooters make the first image larger. If the smaller second image were written
    // into the old file without truncating it, bytes of the first would remain past its end.
    WklBild gross = StandardWklBild();
    for (int i = 0; i < 3000; ++i)
        gross.sql.push_back("INSERT INTO Schuetzen VALUES (" + std::to_string(5000 + i) + ", 1, 'Name " +
                            std::to_string(i) + "', '01.01.1980', 'm', 'J', 0, 0);");
    ASSERT_EQ(importiere(BuildWklImage(gross)), 1);

    WklBild klein = StandardWklBild("2031/2032");
    klein.sql.push_back("UPDATE Vereine_gau SET Name = 'SV Neu' WHERE Nummer = 1;");
    const std::string image = BuildWklImage(klein);
    texte.gauname = "Zweiter Bezirk";
    ASSERT_EQ(importiere(image), 1);

    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    EXPECT_EQ(fs::file_size(Intdat.WklDbPfad.str()), image.size());
    // Exactly one descriptor per database shows that the import closed the connections it
    // replaced.
    EXPECT_EQ(offeneDeskriptoren(Intdat.WklDbPfad.str()), 1);
    EXPECT_EQ(offeneDeskriptoren(Intdat.VereinDbPfad.str()), 1);
    EXPECT_EQ(GetMannschaftsname(1, 1).str(), "SV Neu I");
    EXPECT_EQ(Konfigdaten.Gauname, "Zweiter Bezirk");
    EXPECT_EQ(Konfigdaten.Saisonname, "2031/2032");
    // The counts match a single import: disciplines 0, 1 and 3, and mail rows for disciplines 0
    // and 1.
    EXPECT_EQ(VereinDb.Query("SELECT Nr FROM Disznamen;").RowCount(), 3);
    EXPECT_EQ(VereinDb.Query("SELECT Disznr FROM Mailversand;").RowCount(), 2);
}

namespace {
// A folder in the place of a file that the import replaces by a rename after its commit point.
struct Hindernis {
    const char* name;
    bool leiterDb;  // in the place of the leader database, else of the configuration file
};

// Runs the same test once with the folder at the configuration file and once at the leader
// database.
class ImportBlocked : public ImportTest, public testing::WithParamInterface<Hindernis> {};

// Parses a configuration file from disk, so that files other than the one in memory can be
// inspected.
_stammdaten konfigIn(const std::string& p)
{
    const std::string b = ReadFileBytes(p);
    return ParseKonfig(reinterpret_cast<const unsigned char*>(b.data()), b.size());
}
}

TEST_P(ImportBlocked, CountsAsDoneAfterTheCommitPointAndIsFinishedBeforeTheNextImport)
{
    const bool leiterDb = GetParam().leiterDb;
    const std::string konfig = ArbeitsPfad(Intdat.Konfigdateiname).str();
    const std::string wartend = konfig + ".neu", bild = Intdat.WklDbPfad.str() + ".neu";
    ASSERT_EQ(importiere(BuildWklImage(StandardWklBild())), 1);
    const std::string ziel = leiterDb ? Intdat.WklDbPfad.str() : konfig;
    // The file is moved aside rather than deleted, so the open leader connection keeps a valid
    // file.
    fs::rename(ziel, "beiseite");  // an open connection keeps its file
    // A rename of a file onto a directory fails, so the import's final rename onto this path
    // cannot complete.
    fs::create_directories(ziel + "/inhalt");

    const std::string image = BuildWklImage(StandardWklBild("2030/2031"));
    texte.gauname = "Bezirk Neu";
    WriteFileBytes(kDatei, BuildWklDatei(texte, image));
    AnsiString hinweis;
    // The two-argument form returns a result code and a message; ImportUebernommen counts the data
    // as taken over even though a rename failed.
    ASSERT_EQ(ImportWklDaten(kDatei, hinweis), ImportUebernommen);
    const std::string text = hinweis.str();
    // rfind from position 0 can match only at the start, so the message must begin with this
    // sentence.
    EXPECT_EQ(text.rfind(Ansi("Die Daten des Wettkampfleiters wurden übernommen."), 0), 0u) << text;
    EXPECT_NE(text.find("\n" + ziel + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(an ihrer Stelle steht ein Ordner)"), std::string::npos) << text;
    // The remarks about the previous data and the failed reopening appear only when the leader
    // database is the blocked file.
    EXPECT_EQ(text.find("bisherigen Daten") != std::string::npos, leiterDb) << text;
    EXPECT_EQ(text.find(Ansi("ließ sich danach nicht öffnen")) != std::string::npos, leiterDb) << text;
    // Taken over: the club rows and the settings in use. Settings saved meanwhile go with them.
    EXPECT_EQ(Konfigdaten.Gauname, "Bezirk Neu");
    EXPECT_EQ(zeile(VereinDb, "SELECT Saisonname FROM Disznamen WHERE Nr = ?;", 0)[0], "2030/2031");
    // Settings saved while the import waits must reach the pending configuration file, as the
    // later ComNr check confirms.
    Konfigdaten.ComNr = "ttyUSB1";
    ASSERT_EQ(SaveKonfiguration(ArbeitsPfad(Intdat.Konfigdateiname)), 1);

    // A second import while the folder is still there is refused with the reason, and the first
    // keeps everything it waits with.
    WriteFileBytes("kaputt.daz", "keine Teilnehmerdatei");
    ASSERT_EQ(ImportWklDaten("kaputt.daz", hinweis), ImportNichtEingelesen);
    EXPECT_NE(hinweis.str().find("das vorige Einlesen der Daten des Wettkampfleiters ist noch nicht abgeschlossen"),
              std::string::npos)
        << hinweis.str();
    // A new image waits beside the leader database only when that file was blocked; the pending
    // configuration exists in both cases and holds the new Gauname.
    EXPECT_EQ(fs::exists(bild), leiterDb);
    EXPECT_EQ(konfigIn(wartend).Gauname, "Bezirk Neu");

    // The folder gone, a bad second file finishes the first import all the same: new data with new settings.
    fs::remove_all(ziel);
    // With the folder gone, the waiting renames complete even though the new file is refused, and
    // the message stays empty.
    ASSERT_EQ(ImportWklDaten("kaputt.daz", hinweis), ImportNichtEingelesen);
    EXPECT_TRUE(hinweis.IsEmpty()) << hinweis.str();
    EXPECT_EQ(ReadFileBytes(Intdat.WklDbPfad.str()), image);
    const _stammdaten k = konfigIn(konfig);
    EXPECT_EQ(k.Gauname, "Bezirk Neu");
    EXPECT_EQ(k.ComNr, "ttyUSB1");
    for (const std::string& rest : {wartend, bild}) EXPECT_FALSE(fs::exists(rest)) << rest;
    ASSERT_TRUE(WklDb.IsOpen());
    // The reopened leader connection reads the image of the import that had waited.
    EXPECT_EQ(zeile(WklDb, "SELECT Saisonname FROM Disznamen WHERE Nr = ?;", 0)[0], "2030/2031");
}

INSTANTIATE_TEST_SUITE_P(RenameFails, ImportBlocked,
                         testing::Values(Hindernis{"FolderAtConfigurationFile", false},
                                         Hindernis{"FolderAtLeaderDatabase", true}),
                         CaseName());

TEST_F(ImportTest, LongTextsAreCutToTheirFields)
{
    // Each text is longer than its field: 70 characters for the district name, 30 for the data
    // date, 250 for the access text.
    texte.gauname = std::string(70, 'G');
    texte.datenstand = std::string(30, 'D');
    texte.ftpKlartext = std::string(250, 'f');
    ASSERT_EQ(importiere(BuildWklImage(StandardWklBild())), 1);
    // The fields keep 49, 19 and 199 bytes, each followed by a zero byte. The access field is cut
    // after scrambling, so its byte 198 equals byte 198 of the scrambled full text.
    EXPECT_EQ(Konfigdaten.Gauname, std::string(49, 'G'));
    EXPECT_EQ(Konfigdaten.Datenstand, std::string(19, 'D'));
    EXPECT_EQ(Konfigdaten.FtpZugangsfeld[198], static_cast<unsigned char>(ScrambleFtpZugang(std::string(250, 'f'))[198]));
    EXPECT_EQ(Konfigdaten.FtpZugangsfeld[199], 0);
}

namespace {
// Tests the access text decoder alone. SetUp resets the configuration to an empty record and fills
// the four decoded fields with bisher, so fields left untouched show up.
struct FtpTest : testing::Test {
    void SetUp() override
    {
        InitIntdat();
        Konfigdaten = _stammdaten{};
        Intdat.FtpBenutzer = "bisher";
        Intdat.FtpPasswort = Intdat.FtpHost = Intdat.FtpVerzeichnis = "bisher";
    }
    // Scrambles a plain text and places it at the start of the zeroed 200-byte field, cut at 200
    // bytes.
    void setze(const std::string& klartext)
    {
        const std::string s = ScrambleFtpZugang(klartext);
        Konfigdaten.FtpZugangsfeld.fill(0);
        std::copy(s.begin(), s.begin() + std::min<std::size_t>(s.size(), 200), Konfigdaten.FtpZugangsfeld.begin());
    }
    std::vector<std::string> felder() const
    {
        return {Intdat.FtpBenutzer.str(), Intdat.FtpPasswort.str(), Intdat.FtpHost.str(), Intdat.FtpVerzeichnis.str()};
    }
};
}

TEST_F(FtpTest, EveryByteAtEveryPositionUnscramblesAndNoneBecomesNul)
{
    // Each value from 1 to 255 is placed at each position from 0 to 199 behind a prefix of x
    // characters, since the scrambling may depend on the position; a scrambled zero would end the
    // text early.
    for (std::size_t i = 0; i < 200; ++i)
        for (int b = 1; b < 256; ++b) {
            const unsigned char s = static_cast<unsigned char>(ScrambleFtpZugang(std::string(i, 'x') + char(b))[i]);
            ASSERT_NE(s, 0) << i << " " << b;
            ASSERT_EQ(wkldatei::FtpEntschluesseln(s, i), b) << i << " " << b;
        }
}

TEST_F(FtpTest, DecodesByLengthsWithinBounds)
{
    // After SetUp the field is all zeros, an empty text, so the four fields keep bisher.
    DecodeFtpZugang();  // empty text: nothing changes
    EXPECT_EQ(felder(), (std::vector<std::string>(4, "bisher")));

    // Lengths 04, 00, 03 and 07 split hans, an empty password, ftp and /ablage; the trailing Rest
    // lies past the four lengths and is ignored.
    setze("04000307" "hans" "ftp" "/ablage" "Rest");
    DecodeFtpZugang();
    EXPECT_EQ(felder(), (std::vector<std::string>{"hans", "", "ftp", "/ablage"}));

    // Lengths past 49 are cut, and nothing is taken past the 200 bytes.
    std::string lang = "60606060";
    for (int i = 0; i < 191; ++i) lang += char('A' + i % 26);
    setze(lang);
    DecodeFtpZugang();
    const std::string text = lang.substr(8);
    // Each field starts where the declared 60 put it, not where the cut 49 ended: at offsets 0,
    // 60, 120 and 180. The last field gets only the 11 characters left after 180.
    EXPECT_EQ(felder(), (std::vector<std::string>{text.substr(0, 49), text.substr(60, 49), text.substr(120, 49),
                                                  text.substr(180, 11)}));

    // A length that is no number counts as 0; a text shorter than its length ends at its end.
    setze("x2" "99" "0103" "pw");
    DecodeFtpZugang();
    EXPECT_EQ(felder(), (std::vector<std::string>{"", "pw", "", ""}));
}
