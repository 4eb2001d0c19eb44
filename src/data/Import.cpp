#include "Import.h"

#include "Database.h"
#include "Disziplin.h"
#include "Ligadaten.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "app/Schema.h"
#include "app/WklDatei.h"
#include "platform/SafeFile.h"
#include "platform/Schreibprobe.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using namespace wkldatei;

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    bool Close()
    {
        if (m_fd < 0) return true;
        const bool ok = ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

// Reads until n bytes or the end of the file; -1 on a read error.
ssize_t readFull(int fd, unsigned char* buf, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

bool writeFull(int fd, const unsigned char* buf, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, buf, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        buf += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Copies the rest of `in` into a new file at `path`, flushed to disk. Returns the bytes copied or
// -1; `schreibfehler` then holds the error of writing the copy (0 when reading failed).
off_t copyRest(int in, const fs::path& path, int& schreibfehler)
{
    schreibfehler = 0;
    auto fehler = [&] {
        schreibfehler = errno ? errno : EIO;
        return off_t(-1);
    };
    errno = 0;
    Fd out(CreateExclusiveFile(path.string(), 0666));
    if (out.Get() < 0) return fehler();
    std::vector<unsigned char> buf(1 << 20);
    off_t total = 0;
    for (;;) {
        const ssize_t n = readFull(in, buf.data(), buf.size());
        if (n < 0) return -1;
        if (n == 0) break;
        errno = 0;
        if (!writeFull(out.Get(), buf.data(), static_cast<std::size_t>(n))) return fehler();
        total += n;
        if (static_cast<std::size_t>(n) < buf.size()) break;
    }
    errno = 0;
    if (::fsync(out.Get()) != 0 || !out.Close()) return fehler();
    return total;
}

uint32_t be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The file header of an SQLite 3 database and a size that holds all of its pages.
bool imageKopfGueltig(const fs::path& path, off_t size)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    unsigned char h[100];
    if (fd.Get() < 0 || size < 512 || readFull(fd.Get(), h, sizeof h) != ssize_t(sizeof h)) return false;
    if (std::memcmp(h, "SQLite format 3\0", 16) != 0) return false;
    uint32_t seite = (uint32_t(h[16]) << 8) | h[17];
    if (seite == 1) seite = 65536;
    if (seite < 512 || seite > 65536 || (seite & (seite - 1)) != 0) return false;
    if (size % seite != 0) return false;
    // The page count in the header counts only while the header is current (change counter = valid-for).
    const uint32_t seiten = be32(h + 28);
    if (seiten != 0 && be32(h + 24) == be32(h + 92) && uint64_t(size) < uint64_t(seiten) * seite) return false;
    return true;
}

struct Leiterdaten {
    std::vector<Disziplin> disziplinen;
    SqlTable wettkampfleiter;  // Nr, Name, Strasse, Plz, Ort, Tel, Fax, Mail
};

// Opens the image as outside input, checks it and reads what the club database takes over.
bool imagePruefen(const fs::path& path, Leiterdaten& out)
{
    Database db;
    if (!db.Open(path.string(), true)) return false;
    SqlTable t;
    if (!db.TryQuery("PRAGMA integrity_check;", {}, t) || t.RowCount() != 1 || !(t.Cell(0, 0) == "ok")) return false;
    if (!db.TryQuery("SELECT name FROM sqlite_master WHERE type = 'table';", {}, t)) return false;
    for (const auto& def : WklTabellen()) {
        const bool da = std::any_of(t.rows.begin(), t.rows.end(),
                                    [&](const auto& r) { return strcasecmp(r[0].c_str(), def.name) == 0; });
        if (!da) return false;
        std::vector<std::string> spalten;
        if (!db.TableColumns(def.name, spalten)) return false;
        for (const auto& c : def.columns)
            if (std::none_of(spalten.begin(), spalten.end(),
                             [&](const std::string& s) { return strcasecmp(s.c_str(), c.first) == 0; }))
                return false;
    }
    return Disziplin::TryLoadAll(db, out.disziplinen) &&
           db.TryQuery("SELECT Nr, Name, Strasse, Plz, Ort, Tel, Fax, Mail FROM Wettkampfleiter ORDER BY Nr ASC;", {},
                       out.wettkampfleiter);
}

bool vorhanden(const char* sql, int64_t nr, bool& da)
{
    SqlTable t;
    if (!VereinDb.TryQuery(sql, {SqlInt(nr)}, t)) return false;
    da = !t.Empty();
    return true;
}

// Disciplines, competition leaders and mail recipients of the club database; false on the first failure.
bool vereinsdatenAbgleichen(const Leiterdaten& d)
{
    for (const Disziplin& leiter : d.disziplinen) {
        std::optional<Disziplin> da;
        if (!Disziplin::TryLoad(VereinDb, leiter.Nr, da)) return false;
        // The club keeps its own settings of a discipline it has already; only the names follow the leader.
        const bool ok = da ? leiter.Save(VereinDb, {&Disziplin::Bezeichnung, &Disziplin::Saisonname})
                           : Disziplin::Neu(leiter.Nr, leiter.Bezeichnung, leiter.Saisonname).Insert(VereinDb);
        if (!ok) return false;
    }
    const SqlTable& wl = d.wettkampfleiter;
    for (int r = 0; r < wl.RowCount(); ++r) {
        const int64_t nr = wl.Int(r, 0);
        bool da = false;
        if (!vorhanden("SELECT Nr FROM Wettkampfleiter WHERE Nr = ?;", nr, da)) return false;
        std::vector<SqlValue> werte;
        for (int c = 1; c <= 7; ++c) werte.push_back(SqlText(wl.Cell(r, c)));
        if (da) {
            werte.push_back(SqlInt(nr));
            if (!VereinDb.Exec("UPDATE Wettkampfleiter SET Name = ?, Strasse = ?, Plz = ?, Ort = ?, Tel = ?, Fax = ?, "
                               "Mail = ? WHERE Nr = ?;",
                               werte))
                return false;
        } else {
            werte.insert(werte.begin(), SqlInt(nr));
            if (!VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name, Strasse, Plz, Ort, Tel, Fax, Mail) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                               werte))
                return false;
        }
    }
    std::vector<Disziplin> disz;
    if (!Disziplin::TryLoadAll(VereinDb, disz)) return false;
    for (const Disziplin& dz : disz) {
        SqlTable leiter;
        if (!VereinDb.TryQuery("SELECT Mail FROM Wettkampfleiter WHERE Nr = ?;", {SqlInt(dz.WklNr)}, leiter))
            return false;
        if (leiter.Empty()) continue;  // no such leader: the discipline keeps its mail settings
        const int64_t nr = dz.Nr;
        bool da = false;
        if (!vorhanden("SELECT Disznr FROM Mailversand WHERE Disznr = ?;", nr, da)) return false;
        const bool ok = da ? VereinDb.Exec("UPDATE Mailversand SET Mailadrempfaenger = ? WHERE Disznr = ?;",
                                           {SqlText(leiter.Cell(0, 0)), SqlInt(nr)})
                           : VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailadrempfaenger) VALUES (?, ?);",
                                           {SqlInt(nr), SqlText(leiter.Cell(0, 0))});
        if (!ok) return false;
    }
    return true;
}

void entfernen(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

fs::path mitEndung(const fs::path& p, const char* endung) { return fs::path(p.string() + endung); }

// Journal files left beside a database by an interrupted connection; a new file must not inherit them.
void journaleEntfernen(const fs::path& db)
{
    for (const char* e : {"-journal", "-wal", "-shm"}) entfernen(mitEndung(db, e));
}

std::function<void(int)> g_schrittHook;

void schritt(ImportSchritt s)
{
    if (g_schrittHook) g_schrittHook(static_cast<int>(s));
}

fs::path leiterDb() { return fs::path(Intdat.WklDbPfad.str()); }
// The checked image, waiting beside the leader database.
fs::path neuesBild() { return mitEndung(leiterDb(), ".neu"); }
fs::path konfigDatei() { return fs::path(ArbeitsPfad(Intdat.Konfigdateiname).str()); }
// The configuration with the imported values. Its arrival is the import's commit point: from
// then on the import is carried through, if need be at the next start.
fs::path neueKonfig() { return fs::path(WartendeKonfiguration(konfigDatei().string())); }

bool liegtDa(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

void bildVerwerfen()
{
    entfernen(neuesBild());
    journaleEntfernen(neuesBild());
}

bool konfigLesen(const fs::path& p, _stammdaten& k)
{
    Fd fd(::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::array<unsigned char, _stammdaten::Size> b{};
    if (fd.Get() < 0 || readFull(fd.Get(), b.data(), b.size()) != ssize_t(b.size())) return false;
    k = ParseKonfig(b.data(), b.size());
    return k.Dateikennung == Intdat.KonfigDateikennung.str();
}

// Texts are written as UTF-8 here and shown as CP1252.
AnsiString text(const char* utf8) { return AnsiString::FromQString(QString::fromUtf8(utf8)); }

AnsiString anzeige(const fs::path& p) { return AnsiString::FromQString(QString::fromLocal8Bit(p.c_str())); }

// Before the commit point: the new data could not be written, nothing has changed.
AnsiString nichtGespeichert(int fehler)
{
    return text((std::string("Die Datei wurde nicht eingelesen: die Daten des Wettkampfleiters lie\u00dfen sich im "
                             "Arbeitsordner nicht speichern (") +
                 SchreibfehlerUrsache(fehler) +
                 ").\nDie bisherigen Daten bleiben unver\u00e4ndert. Bitte die Ursache beheben und die Datei "
                 "erneut einlesen.")
                    .c_str());
}

bool ersetzen(const fs::path& von, const fs::path& nach, AnsiString& grund)
{
    if (RenameDurably(von.string(), nach.string())) return true;
    const int fehler = errno;
    grund = AnsiString::Format("die Datei\n%s\n", anzeige(nach).c_str()) +
            text((std::string("lie\u00df sich nicht ersetzen (") + SchreibfehlerUrsache(fehler) + ")").c_str());
    return false;
}

// After the commit point: the image takes the leader database's place, then the new configuration
// that of the old one. Each step is a rename, so repeating them after a crash is safe.
// The leader connection must be closed. True when both are in place; else `grund` says what failed.
bool vollenden(AnsiString& grund)
{
    if (liegtDa(neuesBild())) {
        journaleEntfernen(leiterDb());
        if (!ersetzen(neuesBild(), leiterDb(), grund)) return false;
    }
    schritt(ImportSchritt::LeiterdatenErsetzt);
    return ersetzen(neueKonfig(), konfigDatei(), grund);
}

enum class Abschluss {
    NichtsOffen,    // no import waited past its commit point (traces of one before it are gone)
    Abgeschlossen,  // the waiting import is in place
    Verworfen,      // its data are damaged: it was dropped and can only be imported again
    Offen,          // a step failed; it still waits (grund says why)
};

// Carries an import through that waits past its commit point. The leader connection must be closed.
Abschluss abschliessen(AnsiString& grund)
{
    RemoveStaleTemporaries(neueKonfig().string());
    _stammdaten k;
    if (!konfigLesen(neueKonfig(), k)) {
        // Not committed: the old leader data, configuration and club rows are still in place.
        bildVerwerfen();
        return Abschluss::NichtsOffen;
    }
    // The image takes its place only after the club rows were committed; while it waits, setting
    // them once more gives what setting them once gave, so a crash before their commit loses nothing.
    if (liegtDa(neuesBild())) {
        Leiterdaten daten;
        if (!imagePruefen(neuesBild(), daten)) {
            bildVerwerfen();
            entfernen(neueKonfig());
            return Abschluss::Verworfen;
        }
        Transaction tr(VereinDb);
        if (!tr.Active() || !vereinsdatenAbgleichen(daten) || !tr.Commit()) {
            grund = text("die Vereinsdatenbank Pelk32.db nahm die Daten nicht an");
            return Abschluss::Offen;
        }
        journaleEntfernen(neuesBild());
    }
    return vollenden(grund) ? Abschluss::Abgeschlossen : Abschluss::Offen;
}

bool leiterDbOeffnen(AnsiString& grund)
{
    if (WklDb.Open(Intdat.WklDbPfad, true)) return true;
    grund = AnsiString::Format("die Datenbank des Wettkampfleiters\n%s\n", anzeige(leiterDb()).c_str()) +
            text("lie\u00df sich danach nicht \u00f6ffnen");
    return false;
}
}

void SetImportStepHook(std::function<void(int)> hook) { g_schrittHook = std::move(hook); }

bool UnterbrochenenImportAbschliessen(AnsiString& hinweis)
{
    hinweis = AnsiString();
    AnsiString grund;
    switch (abschliessen(grund)) {
    case Abschluss::NichtsOffen: return true;
    case Abschluss::Abgeschlossen: LoadKonfiguration(ArbeitsPfad(Intdat.Konfigdateiname)); return true;
    case Abschluss::Verworfen:
        hinweis = text("Ein begonnenes Einlesen der Daten des Wettkampfleiters lie\u00df sich nicht abschlie\u00dfen: "
                       "die dabei gespeicherten neuen Daten sind besch\u00e4digt und wurden verworfen.\nBitte die "
                       "Datei des Wettkampfleiters erneut einlesen (Datei -> Daten des Wettkampfleiters importieren) "
                       "oder herunterladen.");
        return true;
    case Abschluss::Offen: break;
    }
    // Committed, so the waiting configuration is the one that counts until the import is in place.
    LoadKonfiguration(AnsiString(neueKonfig().string()));
    hinweis = text("Ein begonnenes Einlesen der Daten des Wettkampfleiters lie\u00df sich nicht abschlie\u00dfen, "
                   "denn ") +
              grund + text(".\nBitte das beheben; das Einlesen wird beim n\u00e4chsten Versuch abgeschlossen.");
    return false;
}

int ImportWklDaten(const AnsiString& path)
{
    AnsiString hinweis;
    return ImportWklDaten(path, hinweis) == ImportNichtEingelesen ? 0 : 1;
}

int ImportWklDaten(const AnsiString& path, AnsiString& hinweis)
{
    hinweis = AnsiString();
    // An earlier import still waiting past its commit point is finished first: this one must not
    // remove its image, nor leave its settings beside other leader data.
    if (liegtDa(neueKonfig())) {
        WklDb.Close();
        AnsiString grund;
        const Abschluss a = abschliessen(grund);
        AnsiString offen;
        const bool geoeffnet = leiterDbOeffnen(offen);
        if (a == Abschluss::Offen || !geoeffnet) {
            hinweis = text("Die Datei wurde nicht eingelesen: das vorige Einlesen der Daten des Wettkampfleiters ist "
                           "noch nicht abgeschlossen, denn ") +
                      (a == Abschluss::Offen ? grund : offen) +
                      text(".\nBitte das beheben und das Programm neu starten (dabei wird es abgeschlossen); danach "
                           "kann die Datei eingelesen werden.");
            return ImportNichtEingelesen;
        }
    }

    const fs::path datei(path.str());
    // Through a link, never: that would change another file.
    MakeOwnerReadWrite(datei.string());

    Fd in(::open(datei.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return ImportNichtEingelesen;
    std::array<unsigned char, ImageOffset> kopf{};
    const ssize_t gelesen = readFull(in.Get(), kopf.data(), kopf.size());
    if (gelesen < 0) return ImportNichtEingelesen;
    const std::size_t n = static_cast<std::size_t>(gelesen);
    if (readFixedField(kopf.data(), std::min(n, KopfLesen)) != Intdat.WklDateikennung.str()) return ImportNichtEingelesen;
    // A file that ends inside the settings block holds no database image.
    if (n < ImageOffset) return ImportNichtEingelesen;

    const unsigned char* block = kopf.data() + BlockOffset;
    const std::string gauname = readFixedField(block + GaunameImBlock, kfg::GaunameLen - 1);
    const std::string datenstand = readFixedField(block + DatenstandImBlock, kfg::DatenstandLen - 1);
    std::array<uint8_t, kfg::FtpZugangsfeldLen> ftpZugang{};
    const std::string ftpText = readFixedField(block + FtpZugangImBlock, kfg::FtpZugangsfeldLen - 1);
    std::memcpy(ftpZugang.data(), ftpText.data(), ftpText.size());

    // The image goes into a file of its own beside the leader database and is checked there;
    // the old leader data stay untouched until it has passed.
    const fs::path neu = neuesBild();
    journaleEntfernen(neu);
    int schreibfehler = 0;
    const off_t groesse = copyRest(in.Get(), neu, schreibfehler);
    in.Close();
    Leiterdaten daten;
    if (groesse < 0 || !imageKopfGueltig(neu, groesse) || !imagePruefen(neu, daten)) {
        bildVerwerfen();
        // The file may be sound: the user must not be sent to look for a better one.
        if (schreibfehler) hinweis = nichtGespeichert(schreibfehler);
        return ImportNichtEingelesen;
    }
    journaleEntfernen(neu);
    schritt(ImportSchritt::BildGeprueft);

    Transaction tr(VereinDb);
    if (!tr.Active() || !vereinsdatenAbgleichen(daten)) {
        entfernen(neu);
        return ImportNichtEingelesen;
    }
    schritt(ImportSchritt::VereinsdatenGeschrieben);

    _stammdaten k = Konfigdaten;
    k.Gauname = gauname;
    k.FtpZugangsfeld = ftpZugang;
    if (!daten.disziplinen.empty())
        k.Saisonname = daten.disziplinen.front().Saisonname.str().substr(0, kfg::SaisonnameLen - 1);
    k.Datenstand = datenstand;
    k.WklDatenVorhanden = 1;
    k.Importtag = GetTagesnummer();
    errno = 0;
    if (!WriteKonfigDatei(k, neueKonfig().string())) {
        hinweis = nichtGespeichert(errno ? errno : EIO);
        tr.Rollback();
        entfernen(neu);
        return ImportNichtEingelesen;
    }
    schritt(ImportSchritt::Festgeschrieben);
    if (!tr.Commit()) {
        // Taken back while nothing else has changed yet.
        tr.Rollback();
        entfernen(neueKonfig());
        entfernen(neu);
        return ImportNichtEingelesen;
    }
    schritt(ImportSchritt::VereinsdatenFestgeschrieben);
    // From here on the import counts as done, whatever fails next.
    Konfigdaten = std::move(k);

    WklDb.Close();
    AnsiString grund;
    const bool fertig = vollenden(grund);
    const bool leiterdatenNeu = !liegtDa(neu);
    AnsiString offen;
    const bool geoeffnet = leiterDbOeffnen(offen);
    if (fertig && geoeffnet) return ImportEingelesen;
    if (!fertig) {
        hinweis = text("Die Daten des Wettkampfleiters wurden \u00fcbernommen. Abgeschlossen wird das Einlesen beim "
                       "n\u00e4chsten Start des Programms, denn ") +
                  grund + text(".");
        if (!leiterdatenNeu) hinweis += text("\nBis dahin gelten noch die bisherigen Daten des Wettkampfleiters.");
    } else {
        hinweis = text("Die Daten des Wettkampfleiters wurden \u00fcbernommen, doch ") + offen + text(".");
    }
    if (!geoeffnet && !fertig) hinweis += text("\nAuch ") + offen + text(".");
    hinweis += text("\nBitte das beheben und das Programm neu starten.");
    return ImportUebernommen;
}
