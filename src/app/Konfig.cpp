/*
 * Converts the configuration record between its struct form and the fixed 897-byte file layout,
 * and loads, defaults, saves and sets aside the file. ParseKonfig and SerializeKonfig map each
 * field to its kfg offset in the same order. Integers go through putI32 and getI32 byte by byte,
 * so the file is little-endian on any host. LoadKonfiguration and SetDefaultKonfiguration both
 * fill the shared Konfigdaten and set KonfigdatenBereit. Saving writes the whole record through
 * WriteKonfigDatei, into the waiting ".neu" file when one exists.
 */
#include "Konfig.h"

#include "Intdat.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/Schreibprobe.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>

_stammdaten Konfigdaten;
bool KonfigdatenBereit = false;

namespace {
// Low byte first: 0x0080FF is stored as FF 80 00 00.
void putI32(unsigned char* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
// Assembled in uint32_t so that a set top bit needs no signed shift; FF FF FF FF reads back as -1.
int32_t getI32(const unsigned char* p)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}
// Sixteen bytes in the order Left, Top, Width, Height, which is why the three window fields sit 16
// apart at 53, 69 and 85.
void putPos(unsigned char* p, const _fensterpos& f)
{
    putI32(p, f.Left); putI32(p + 4, f.Top); putI32(p + 8, f.Width); putI32(p + 12, f.Height);
}
_fensterpos getPos(const unsigned char* p) { return {getI32(p), getI32(p + 4), getI32(p + 8), getI32(p + 12)}; }

QString nativePath(const AnsiString& name) { return QString::fromLocal8Bit(name.c_str()); }
}

KfgBytes SerializeKonfig(const _stammdaten& k)
{
    using namespace kfg;
    // The fields below cover every byte from 0 to 896: the last one, Importtag at 893, ends at
    // 897.
    KfgBytes b{};
    unsigned char* p = b.data();
    writeFixedField(p + Dateikennung, DateikennungLen, k.Dateikennung);
    // A value of -1 is stored as 0xFF, and the int8_t cast in ParseKonfig turns it back into -1.
    p[AktDisziplinIndex] = static_cast<unsigned char>(k.AktDisziplinIndex);
    putPos(p + FensterErgRinge, k.FensterErgRinge);
    putPos(p + FensterErgName, k.FensterErgName);
    putPos(p + FensterErgScheibe, k.FensterErgScheibe);
    writeFixedField(p + Gauname, GaunameLen, k.Gauname);
    writeFixedField(p + Saisonname, SaisonnameLen, k.Saisonname);
    writeFixedField(p + Vereinsname, VereinsnameLen, k.Vereinsname);
    putI32(p + WklDatenVorhanden, k.WklDatenVorhanden);
    p[MaschTyp] = static_cast<unsigned char>(k.MaschTyp);
    writeFixedField(p + ComNr, ComNrLen, k.ComNr);
    writeFixedField(p + URLGaudaten, URLGaudatenLen, k.URLGaudaten);
    // The reserve bytes go back as they were read, so a load followed by a save keeps them.
    p[Reserve567] = k.Reserve567;
    p[TeilerwertungAktiv] = k.TeilerwertungAktiv;
    p[GrossanzeigeAus] = k.GrossanzeigeAus;
    std::memcpy(p + Reserve570, k.Reserve570.data(), k.Reserve570.size());
    p[SchuetzenAnzeigeOffen] = k.SchuetzenAnzeigeOffen;
    std::memcpy(p + Reserve621, k.Reserve621.data(), k.Reserve621.size());
    // Copied in its scrambled form; only DecodeFtpZugang unscrambles it.
    std::memcpy(p + FtpZugangsfeld, k.FtpZugangsfeld.data(), FtpZugangsfeldLen);
    // Eleven colours of four bytes each, from 825 up to 869, where FarbeUebrigeSchuesse begins.
    for (int i = 0; i < 11; ++i) putI32(p + Ringfarben + 4 * i, k.Ringfarben[i]);
    putI32(p + FarbeUebrigeSchuesse, k.FarbeUebrigeSchuesse);
    writeFixedField(p + Datenstand, DatenstandLen, k.Datenstand);
    putI32(p + Importtag, k.Importtag);
    return b;
}

_stammdaten ParseKonfig(const unsigned char* data, std::size_t len)
{
    using namespace kfg;
    KfgBytes b{};
    // Never reads past data + len: input longer than 897 bytes has its tail ignored.
    std::memcpy(b.data(), data, std::min(len, b.size()));
    const unsigned char* p = b.data();
    _stammdaten k;
    k.Dateikennung = readFixedField(p + Dateikennung, DateikennungLen);
    k.AktDisziplinIndex = static_cast<int8_t>(p[AktDisziplinIndex]);
    k.FensterErgRinge = getPos(p + FensterErgRinge);
    k.FensterErgName = getPos(p + FensterErgName);
    k.FensterErgScheibe = getPos(p + FensterErgScheibe);
    k.Gauname = readFixedField(p + Gauname, GaunameLen);
    k.Saisonname = readFixedField(p + Saisonname, SaisonnameLen);
    k.Vereinsname = readFixedField(p + Vereinsname, VereinsnameLen);
    k.WklDatenVorhanden = getI32(p + WklDatenVorhanden);
    k.MaschTyp = static_cast<int8_t>(p[MaschTyp]);
    k.ComNr = readFixedField(p + ComNr, ComNrLen);
    k.URLGaudaten = readFixedField(p + URLGaudaten, URLGaudatenLen);
    k.Reserve567 = p[Reserve567];
    k.TeilerwertungAktiv = p[TeilerwertungAktiv];
    k.GrossanzeigeAus = p[GrossanzeigeAus];
    std::memcpy(k.Reserve570.data(), p + Reserve570, k.Reserve570.size());
    k.SchuetzenAnzeigeOffen = p[SchuetzenAnzeigeOffen];
    std::memcpy(k.Reserve621.data(), p + Reserve621, k.Reserve621.size());
    std::memcpy(k.FtpZugangsfeld.data(), p + FtpZugangsfeld, FtpZugangsfeldLen);
    for (int i = 0; i < 11; ++i) k.Ringfarben[i] = getI32(p + Ringfarben + 4 * i);
    k.FarbeUebrigeSchuesse = getI32(p + FarbeUebrigeSchuesse);
    k.Datenstand = readFixedField(p + Datenstand, DatenstandLen);
    k.Importtag = getI32(p + Importtag);
    return k;
}

// Returns 1 when loaded. It returns 0 when the file cannot be opened or its identifier does not
// match, and in both cases Konfigdaten and KonfigdatenBereit stay as they were.
int LoadKonfiguration(const AnsiString& dateiname)
{
    // A read-only file is made writable, a link in its place never: that would change the file it points to.
    MakeOwnerReadWrite(dateiname.str());
    QFile f(nativePath(dateiname));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // At most one record is read; a shorter file parses with its missing fields zero.
    const QByteArray data = f.read(_stammdaten::Size);
    f.close();
    _stammdaten k = ParseKonfig(reinterpret_cast<const unsigned char*>(data.constData()),
                                static_cast<std::size_t>(data.size()));
    // Checked before Konfigdaten is touched, so a foreign file cannot overwrite the record already
    // held.
    if (k.Dateikennung != Intdat.KonfigDateikennung.str()) return 0;
    Konfigdaten = std::move(k);
    KonfigdatenBereit = true;
    // Runs only after a successful load, once the new record is in place.
    DecodeFtpZugang();
    return 1;
}

bool UnlesbareKonfigurationBeiseitelegen(const AnsiString& dateiname)
{
    struct stat st {};
    // Returns false when the name cannot be examined, for example when nothing exists there.
    // Because lstat is used, a symbolic link counts on its own, not through its target.
    if (::lstat(dateiname.c_str(), &st) != 0) return false;
    // An earlier copy may be the user's only good configuration: never replaced, the next number is taken.
    for (int n = 1; n < 1000; ++n) {
        // n = 1 gives "<name>.alt", n = 2 gives "<name>.alt2"; at most 999 names are tried.
        const std::string alt = dateiname.str() + ".alt" + (n == 1 ? std::string() : std::to_string(n));
        // With RENAME_NOREPLACE an existing target makes the call fail with EEXIST instead of
        // overwriting it.
        if (::renameat2(AT_FDCWD, dateiname.c_str(), AT_FDCWD, alt.c_str(), RENAME_NOREPLACE) == 0) return true;
        const int e = errno;
        if (e == EEXIST) continue;
        // EINVAL and ENOSYS mean the flag is not supported here; any other error ends the attempt.
        if (e != EINVAL && e != ENOSYS) return false;
        // A file system that cannot rename without replacing: the folder's lock keeps others out meanwhile.
        if (::lstat(alt.c_str(), &st) == 0) continue;
        // std::rename would overwrite an existing target, which is why the lstat check above skips
        // a name that is taken.
        return std::rename(dateiname.c_str(), alt.c_str()) == 0;
    }
    // All 999 names are taken.
    return false;
}

void SetDefaultSchussfarben()
{
    // Indexes 0 to 8 share one colour, and 9 and 10 get one each. Only the colour fields of the
    // shared record change.
    for (int i = 0; i <= 8; ++i) Konfigdaten.Ringfarben[i] = 0x40FF00;
    Konfigdaten.Ringfarben[9] = 0x0080FF;
    Konfigdaten.Ringfarben[10] = 0x008080;
    Konfigdaten.FarbeUebrigeSchuesse = 0x0CE557;
}

void SetDefaultKonfiguration()
{
    // Fallback size when there is no primary screen.
    int sw = 1024, sh = 768;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        sw = s->size().width();
        sh = s->size().height();
    }
    // Fields not set below keep their zero or empty defaults, for example AktDisziplinIndex 0 and
    // all reserve bytes.
    _stammdaten k;
    k.Dateikennung = Intdat.KonfigDateikennung.str();
    // On a 768-pixel-high screen Top = 768 - 656 - 10 = 102, so the window ends 10 pixels above
    // the bottom edge.
    k.FensterErgRinge = {10, sh - 656 - 10, 330, 656};
    // Fractions are truncated: on 1024 x 768 this gives {10, 23, 1003, 61}.
    k.FensterErgName = {int32_t(sw * 0.01), int32_t(sh * 0.03), int32_t(sw * 0.98), int32_t(sh * 0.08)};
    // A square half the screen's width at the right edge, reaching the bottom: 1024 x 768 gives
    // {512, 256, 512, 512}.
    k.FensterErgScheibe = {int32_t(sw * 0.5), int32_t(sh - sw * 0.5), int32_t(sw * 0.5), int32_t(sw * 0.5)};
    k.Gauname = "Testbezirk";
    k.Saisonname = "2008/2009";
    k.Vereinsname = Intdat.VereinsnameVorgabe.str();
    k.ComNr = "COM1";
    k.URLGaudaten = Intdat.URLGaudatenVorgabe.str();
    Konfigdaten = std::move(k);
    // Must follow the move, because it writes into Konfigdaten directly; called earlier, its
    // colours would be overwritten.
    SetDefaultSchussfarben();
    KonfigdatenBereit = true;
}

bool WriteKonfigDatei(const _stammdaten& k, const std::string& pfad)
{
    // Always the full 897 bytes, whatever the lengths of the texts.
    const KfgBytes bytes = SerializeKonfig(k);
    // It holds the upload access text: readable by its owner only. The rename replaces a
    // read-only file as well, so its mode is never touched.
    return ReplaceFileContents(pfad, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600);
}

std::string WartendeKonfiguration(const std::string& dateiname) { return dateiname + ".neu"; }

int SaveKonfiguration(const AnsiString& dateiname)
{
    const std::string wartend = WartendeKonfiguration(dateiname.str());
    struct stat st {};
    // Only a regular file counts, so a link or folder with that name leaves the write going to the
    // file itself.
    const bool wartet = ::lstat(wartend.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    return WriteKonfigDatei(Konfigdaten, wartet ? wartend : dateiname.str()) ? 1 : 0;
}

int KonfigurationSichern()
{
    if (SaveKonfiguration(ArbeitsPfad(Intdat.Konfigdateiname))) return 1;
    // Saved at once, because building the message makes further calls that may change errno.
    const int fehler = errno;
    ShowMessageBox(AnsiString::FromQString(QString::fromUtf8(
                       (std::string("Die Einstellungen konnten nicht in der Datei Pelkora.kfg gespeichert werden (") +
                        SchreibfehlerUrsache(fehler) +
                        "). Die Datei bleibt, wie sie war; die ge\u00e4nderten Einstellungen sind darin nicht "
                        "enthalten.\nBitte Platz schaffen oder Schreibrechte f\u00fcr den Arbeitsordner erteilen.")
                           .c_str())),
                   "Fehler", MB_OK | MB_ICONERROR);
    return 0;
}

int WriteTextdatei(const AnsiString& dateiname, const AnsiString& text)
{
    return ReplaceFileContents(dateiname.str(), text.str()) ? 1 : 0;
}
