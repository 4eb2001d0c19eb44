/*
 * Tests loading and saving of the 897-byte configuration file. A builder writes the fields at
 * fixed offsets independently, so reader and writer are checked against the layout rather than
 * against each other. The tests cover field offsets and an exact round trip, cutting and reading
 * of fixed-width text fields, a file with another header, short and read-only files, a symbolic
 * link in place of the file, a failed write, the defaults, and WriteTextdatei. Before each test,
 * SetUp resets Konfigdaten and KonfigdatenBereit.
 */
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "support/Fixtures.h"

#include <QFile>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Writes the configuration file layout independently of the production serializer.
class KfgBuilder {
public:
    // Every byte starts as zero, so offsets that are never written stay zero.
    KfgBuilder() { m_b.assign(897, '\0'); }
    // There is no bounds check: the caller must keep off + size within the 897 bytes.
    KfgBuilder& text(std::size_t off, const std::string& s) { std::memcpy(&m_b[off], s.data(), s.size()); return *this; }
    KfgBuilder& i32(std::size_t off, int32_t v)
    {
        // Writes little-endian, low byte first. For example, 300 = 0x12C becomes the bytes 2C 01
        // 00 00.
        for (int i = 0; i < 4; ++i) m_b[off + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    KfgBuilder& byte(std::size_t off, unsigned char v) { m_b[off] = char(v); return *this; }
    std::string bytes() const { return m_b; }

private:
    std::string m_b;
};

KfgBuilder sampleFile()
{
    KfgBuilder b;
    // The header at offset 0 is what LoadKonfiguration checks; ForeignOrMissingFileIsNotLoaded
    // shows that a different header is refused.
    b.text(0, Ansi("Stammdaten für Pelk32 Version0208 von Tarvik"))
        .byte(52, 1)
        .i32(53, 11).i32(57, 22).i32(61, 33).i32(65, 44)
        .i32(69, 5).i32(73, 6).i32(77, 7).i32(81, 8)
        .i32(85, -1).i32(89, 2).i32(93, 300).i32(97, 301)
        .text(101, Ansi("Gau Süd"))
        .text(151, "2026/2027")
        .text(201, Ansi("SV Tell Mühlheim"))
        .i32(255, 1)
        .byte(259, 2)
        .text(260, "ttyUSB0")
        .text(270, "http://example.org/download/Wendmark.daz")
        .byte(567, 0xAB)
        .byte(568, 1).byte(569, 1)
        .byte(570, 0x11).byte(619, 0x22)
        .byte(620, 1)
        .byte(621, 0x33)
        .byte(625, 0)
        .i32(869, 0x123456)
        .text(873, "14.12.2026")
        .i32(893, 9482);
    // Eleven ring colours of 4 bytes fill offsets 825..868, ending where the next field starts at
    // 869. The value for index i is 0x010101·(i+1), so index 10 holds 0x0B0B0B.
    for (int i = 0; i < 11; ++i) b.i32(825 + 4 * i, 0x010101 * (i + 1));
    return b;
}

class KonfigTest : public ::testing::Test {
protected:
    // The reset keeps values loaded by one test from showing up in the next.
    void SetUp() override { InitIntdat(); Konfigdaten = _stammdaten{}; KonfigdatenBereit = false; }
};
}

TEST_F(KonfigTest, LoadsEveryFieldAtItsOffsetAndSavesTheSameBytes)
{
    const std::string file = sampleFile().bytes();
    WriteFileBytes("Pelkora.kfg", file);
    ASSERT_EQ(LoadKonfiguration("Pelkora.kfg"), 1);
    const _stammdaten& k = Konfigdaten;
    EXPECT_EQ(k.AktDisziplinIndex, 1);
    EXPECT_EQ(k.FensterErgRinge.Left, 11);
    EXPECT_EQ(k.FensterErgRinge.Height, 44);
    EXPECT_EQ(k.FensterErgName.Top, 6);
    EXPECT_EQ(k.FensterErgScheibe.Left, -1);
    EXPECT_EQ(k.FensterErgScheibe.Height, 301);
    EXPECT_EQ(k.Gauname, "Gau S\xfc" "d");  // the umlaut is one CP1252 byte
    EXPECT_EQ(k.Saisonname, "2026/2027");
    EXPECT_EQ(k.Vereinsname, Ansi("SV Tell Mühlheim"));
    EXPECT_EQ(k.WklDatenVorhanden, 1);
    EXPECT_EQ(k.MaschTyp, 2);
    EXPECT_EQ(k.ComNr, "ttyUSB0");
    EXPECT_EQ(k.URLGaudaten, "http://example.org/download/Wendmark.daz");
    EXPECT_EQ(k.TeilerwertungAktiv, 1);
    EXPECT_EQ(k.GrossanzeigeAus, 1);
    EXPECT_EQ(k.SchuetzenAnzeigeOffen, 1);
    EXPECT_EQ(k.Ringfarben[0], 0x010101);
    EXPECT_EQ(k.Ringfarben[10], 0x0B0B0B);
    EXPECT_EQ(k.FarbeUebrigeSchuesse, 0x123456);
    EXPECT_EQ(k.Datenstand, "14.12.2026");
    EXPECT_EQ(k.Importtag, 9482);

    std::filesystem::remove("Pelkora.kfg");
    ASSERT_EQ(SaveKonfiguration("Pelkora.kfg"), 1);
    EXPECT_EQ(ReadFileBytes("Pelkora.kfg"), file);  // reserved bytes written back as read
    struct stat st{};
    ASSERT_EQ(stat("Pelkora.kfg", &st), 0);
    // 0600 octal means only the owner may read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(KonfigTest, TextFieldsAreCutToWidthLessOne)
{
    SetDefaultKonfiguration();
    // ComNr is 10 bytes wide at 260 and Gauname 50 bytes at 101, so both texts are too long.
    Konfigdaten.ComNr = "ttyUSB0123456789";
    Konfigdaten.Gauname = std::string(80, 'G');
    ASSERT_EQ(SaveKonfiguration("Pelkora.kfg"), 1);
    const std::string b = ReadFileBytes("Pelkora.kfg");
    ASSERT_EQ(b.size(), 897u);
    // The 16 characters are cut to 9, followed by the terminator.
    EXPECT_EQ(b.substr(260, 10), std::string("ttyUSB012\0", 10));
    EXPECT_EQ(b.substr(101, 50), std::string(49, 'G') + '\0');
    EXPECT_EQ(b[151], '2');  // the next field starts untouched
}

TEST_F(KonfigTest, FieldWithoutTerminatorIsReadWithinItsWidth)
{
    KfgBuilder b = sampleFile();
    // All 10 bytes hold letters and there is no terminator, yet the read must stop at the field's
    // end.
    b.text(260, "ABCDEFGHIJ");  // fills all 10 bytes of ComNr
    WriteFileBytes("Pelkora.kfg", b.bytes());
    ASSERT_EQ(LoadKonfiguration("Pelkora.kfg"), 1);
    EXPECT_EQ(Konfigdaten.ComNr, "ABCDEFGHIJ");
}

TEST_F(KonfigTest, ForeignOrMissingFileIsNotLoaded)
{
    // A missing file returns 0.
    EXPECT_EQ(LoadKonfiguration("Pelkora.kfg"), 0);
    KfgBuilder other;
    other.text(0, Ansi("Stammdaten für Pelk32 Version0209 von Tarvik"));
    WriteFileBytes("Pelkora.kfg", other.bytes());
    EXPECT_EQ(LoadKonfiguration("Pelkora.kfg"), 0);
    EXPECT_FALSE(KonfigdatenBereit);
    // The failed load leaves Konfigdaten as SetUp reset it.
    EXPECT_TRUE(Konfigdaten.Dateikennung.empty());
}

TEST_F(KonfigTest, ShortFileKeepsZeroBeyondItsEnd)
{
    // 155 bytes end inside Saisonname, which keeps its first four characters. Vereinsname and all
    // later fields read as empty or zero.
    WriteFileBytes("Pelkora.kfg", sampleFile().bytes().substr(0, 155));
    ASSERT_EQ(LoadKonfiguration("Pelkora.kfg"), 1);
    EXPECT_EQ(Konfigdaten.Gauname, "Gau S\xfc" "d");
    EXPECT_EQ(Konfigdaten.Saisonname, "2026");
    EXPECT_EQ(Konfigdaten.Vereinsname, "");
    EXPECT_EQ(Konfigdaten.Importtag, 0);
    EXPECT_EQ(Konfigdaten.Ringfarben[10], 0);
}

TEST_F(KonfigTest, ReadOnlyFileIsMadeWritableLoadedAndSaved)
{
    WriteFileBytes("Pelkora.kfg", sampleFile().bytes());
    // With only owner read permission, the load and the later save must still succeed.
    std::filesystem::permissions("Pelkora.kfg", std::filesystem::perms::owner_read);
    ASSERT_EQ(LoadKonfiguration("Pelkora.kfg"), 1);
    Konfigdaten.Saisonname = "2027/2028";
    ASSERT_EQ(SaveKonfiguration("Pelkora.kfg"), 1);
    EXPECT_EQ(ReadFileBytes("Pelkora.kfg").substr(151, 10), std::string("2027/2028\0", 10));
}

TEST_F(KonfigTest, ALinkNamedLikeTheFileLeavesItsTargetAsItWas)
{
    // A file outside the working folder, read-only, reached through a link planted in it.
    namespace fs = std::filesystem;
    fs::create_directory("draussen");
    const std::string ziel = fs::absolute("draussen/fremd.kfg").string();
    // Runs once with a valid file and once with foreign content. Both times the save must put a
    // regular 897-byte file in place of the link, leaving the target's bytes and read-only
    // permissions unchanged.
    for (const std::string& inhalt : {sampleFile().bytes(), std::string("fremde Daten")}) {
        SCOPED_TRACE(inhalt.size());
        fs::remove(ziel);
        fs::remove("Pelkora.kfg");
        WriteFileBytes(ziel, inhalt);
        fs::permissions(ziel, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::create_symlink(ziel, "Pelkora.kfg");

        // The result is not checked, because it differs between the two contents.
        LoadKonfiguration("Pelkora.kfg");
        ASSERT_EQ(SaveKonfiguration("Pelkora.kfg"), 1);

        EXPECT_EQ(fs::status(ziel).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(ReadFileBytes(ziel), inhalt);
        // The link itself became the configuration file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("Pelkora.kfg")));
        EXPECT_EQ(fs::file_size("Pelkora.kfg"), 897u);
    }
}

TEST_F(KonfigTest, FailedSaveReturnsZeroAndKeepsTheOldFile)
{
    WriteFileBytes("Pelkora.kfg", sampleFile().bytes());
    ASSERT_EQ(LoadKonfiguration("Pelkora.kfg"), 1);
    Konfigdaten.Saisonname = "neu";
    // No file may grow past 100 bytes (works for root too): the write of the record fails.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const int rc = SaveKonfiguration("Pelkora.kfg");
    // The limit and the handler are restored right after the call, so the later saves and other
    // tests can write normally.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(rc, 0);
    // The old file must be unchanged, byte for byte, after the failed save.
    EXPECT_EQ(ReadFileBytes("Pelkora.kfg"), sampleFile().bytes());
    // A missing directory makes the save return 0.
    EXPECT_EQ(SaveKonfiguration("fehlt/Pelkora.kfg"), 0);
}

TEST_F(KonfigTest, DefaultsAndDefaultShotColours)
{
    SetDefaultKonfiguration();
    EXPECT_EQ(Konfigdaten.Dateikennung, Intdat.KonfigDateikennung.str());
    EXPECT_EQ(Konfigdaten.Gauname, "Testbezirk");
    EXPECT_EQ(Konfigdaten.Saisonname, "2008/2009");
    EXPECT_EQ(Konfigdaten.ComNr, "COM1");
    EXPECT_NE(Konfigdaten.URLGaudaten.find("/download/Wendmark.daz"), std::string::npos);
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Left, 10);
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Width, 330);
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Height, 656);
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(Konfigdaten.Ringfarben[i], 0x40FF00);
    EXPECT_EQ(Konfigdaten.Ringfarben[9], 0x0080FF);
    EXPECT_EQ(Konfigdaten.Ringfarben[10], 0x008080);
    EXPECT_EQ(Konfigdaten.FarbeUebrigeSchuesse, 0x0CE557);
}

TEST(WriteTextdatei, ReplacesLongerFileAndWritesExactBytes)
{
    WriteFileBytes("liste.txt", std::string(100, 'x'));
    // The byte \xfc is written unchanged, and the 100-byte old file is cut to the 9 new bytes.
    EXPECT_EQ(WriteTextdatei("liste.txt", "Sch\xfctze\r\n"), 1);
    EXPECT_EQ(ReadFileBytes("liste.txt"), "Sch\xfctze\r\n");
    // Even empty content creates a file.
    EXPECT_EQ(WriteTextdatei("leer.txt", ""), 1);
    EXPECT_TRUE(std::filesystem::exists("leer.txt"));
    EXPECT_EQ(std::filesystem::file_size("leer.txt"), 0u);
    EXPECT_EQ(WriteTextdatei("fehlt/liste.txt", "x"), 0);
}
