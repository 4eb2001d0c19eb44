/*
 * Builds and writes the match report record. GetRmefilemachdaten derives the file name, the code
 * and the team identifiers from the stored line-up. BuildRmeRecord lays the club, the time, the
 * team names, the sheet's entries and totals into a zero-filled 3072-byte array at the offsets of
 * namespace rme, and WriteRmeDatei writes that array through WriteFileReplacing.
 * WriteRmeDateiInsArchiv first points daten.Dateiname into the archive folder under the working
 * directory. Ausgabeordner lists the folders such files are written to.
 */
#include "RmeDatei.h"

#include "AusgabeMatch.h"
#include "MannschaftZeile.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

namespace {
void putText(RmeBytes& b, std::size_t offset, std::size_t width, std::string_view text)
{
    writeFixedField(b.data() + offset, width, text);
}

// Numbers go into the record as decimal text, handed to writeFixedField like any other text: 953
// becomes the three characters "953".
void putZahl(RmeBytes& b, std::size_t offset, std::size_t width, int64_t zahl)
{
    putText(b, offset, width, AnsiString::Format("%lld", static_cast<long long>(zahl)).str());
}

// Every byte of the 50-byte source field moves by key + its position; the copy ends at the
// first byte that comes out as 0.
void scramble(RmeBytes& b, std::size_t quelle, std::size_t ziel, int key)
{
    // Only the first NameLen bytes of the source are read, so the loop never runs past the 50-byte
    // field.
    for (std::size_t i = 0; i < rme::NameLen; ++i) {
        // The & 0xFF wraps the sum into one byte: a source byte 250 at position 3 with key 10
        // gives 263 & 0xFF = 7.
        const unsigned char c = static_cast<unsigned char>((b[quelle + i] + key + static_cast<int>(i)) & 0xFF);
        // Trailing zero bytes of the source become key + position, so the copy usually fills all
        // 50 bytes and stops early only where a byte plus key + position is a multiple of 256.
        if (c == 0) break;
        b[ziel + i] = c;
    }
}

// Ten times the number a sheet cell shows, rounded to the nearest whole number; 0 without one.
int64_t zehnfach(const AnsiString& zelle)
{
    // Leading blanks are dropped because from_chars does not skip whitespace; "  95.3" gives 953,
    // an empty or non-numeric cell gives 0.
    std::string_view s = zelle.str();
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    double x = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), x);
    if (r.ec != std::errc()) return 0;
    return std::llround(x * 10.0);
}

// The smallest counting Teiler of a lane, -1 without one.
int64_t besterTeiler(int32_t tindex, const AnsiString& streifen)
{
    // MIN ignores NULL values and, with no matching row, still returns one row holding NULL, which
    // the check below turns into -1.
    const SqlTable t = VereinDb.Query(
        "SELECT MIN(CAST(Teilerwert AS INTEGER)) FROM Teiler WHERE Tindex = ? AND Streifennr = ? AND Gflag = 1;",
        {SqlInt(tindex), SqlText(streifen)});
    if (t.Empty() || t.Cell(0, 0).IsEmpty()) return -1;
    return t.Int(0, 0);
}

}

AnsiString RmeDateinamenteil(const AnsiString& mannschaftsname)
{
    // Example: "SV Tell I. " loses its trailing blank, then the dot, and its inner blanks become
    // '_', giving "SV_Tell_I".
    std::string s = mannschaftsname.str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::string out;
    for (const char ch : s) {
        // Treated as unsigned, each byte of a non-ASCII character falls outside the allowed ranges
        // and becomes its own '_'.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '.') continue;
        const bool erlaubt = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        out += erlaubt ? ch : '_';
    }
    return out;
}

_rmefilemachdaten GetRmefilemachdaten(int32_t Tindex)
{
    _rmefilemachdaten d;
    const MannschaftZeile m = LoadMannschaftZeile(Tindex);
    CopyMatchIndices(d, m);
    // Example: club number 1234 with team number 2 gives 12342.
    d.Heimkennung = m.Vrnrheim * 10 + m.Rmschnrheim;
    d.Gastkennung = m.Vrnrgast * 10 + m.Rmschnrgast;
    // Zero-padded fixed widths: Diszindex 3, Mklindex 12, Dgindex 1 and Paarindex 4 give "03",
    // "012", "01", "04", together "030120104".
    d.Wettkampfcode = AnsiString::Format("%02d%03d%02d%02d", d.Diszindex, d.Mklindex, d.Dgindex, d.Paarindex);
    // Only the bare file name; WriteRmeDateiInsArchiv later puts the folder in front of it.
    d.Dateiname = AnsiString::Format("%s-%s.rme", RmeDateinamenteil(m.Mschnameheim).c_str(),
                                     RmeDateinamenteil(m.Mschnamegast).c_str());
    return d;
}

RmeBytes BuildRmeRecord(const _rmefilemachdaten& daten, const AusgabeMatch& match, const QDate& datum, const QTime& zeit)
{
    using namespace rme;
    // The {} zero-fills the record, so every byte not written below stays 0.
    RmeBytes b{};
    // The key changes with the writing date: on 5 March, day plus month adds 8 to
    // MeldungSchluesselKonstante.
    const int key = datum.day() + datum.month() + MeldungSchluesselKonstante;

    putText(b, Kennung, KennungLen, Intdat.Meldungskennung.str());
    putText(b, Verein, NameLen, Konfigdaten.Vereinsname);
    putText(b, rme::Wettkampfcode, WettkampfcodeLen, daten.Wettkampfcode.str());
    putText(b, Zeit, ZeitLen,
            AnsiString::Format("%02d/%02d/%d/%02d:%02d", datum.day(), datum.month(), datum.year(), zeit.hour(),
                               zeit.minute())
                .str());
    // Each scramble reads the plain field just written, so the put must come first; the plain club
    // name stays at Verein beside its scrambled copy.
    scramble(b, Verein, VereinVerschl, key);
    putText(b, Heimname, NameLen, match.Mschnameheim.str());
    scramble(b, Heimname, HeimVerschl, key);
    putText(b, Gastname, NameLen, match.Mschnamegast.str());
    scramble(b, Gastname, GastVerschl, key);

    // The same strength as the sheet, so the rows skipped here are its separator and total rows.
    const int n = SheetStrength(daten.Mschstaerke);
    putText(b, Saison, SaisonLen, Konfigdaten.Saisonname);
    putZahl(b, rme::Mschstaerke, MschstaerkeLen, n);
    putZahl(b, rme::Diszindex, IndexLen, daten.Diszindex);
    putZahl(b, rme::Mklindex, IndexLen, daten.Mklindex);
    putZahl(b, rme::Dgindex, IndexLen, daten.Dgindex);
    putZahl(b, rme::Paarindex, IndexLen, daten.Paarindex);
    putZahl(b, rme::Heimkennung, KennungszahlLen, daten.Heimkennung);
    putZahl(b, rme::Gastkennung, KennungszahlLen, daten.Gastkennung);

    const bool teiler = Konfigdaten.TeilerwertungAktiv != 0;
    // A single raw byte, 1 or 0, not decimal text like the other numbers; the same flag decides
    // below whether Teiler fields are filled.
    b[Teilerflag] = teiler ? 1 : 0;

    const MatchSheet::Side seiten[2] = {MatchSheet::Heim, MatchSheet::Gast};
    const std::size_t eintraege[2] = {HeimEintraege, GastEintraege};
    const std::size_t summen[2] = {HeimSumme, GastSumme};
    const std::size_t teilerfelder[2] = {TeilerHeim, TeilerGast};
    for (int s = 0; s < 2; ++s) {
        const MatchSheet::Side side = seiten[s];
        std::size_t i = 0;
        // i counts written entries, r sheet rows: with n = 4, rows 0 to 3 fill entries 0 to 3,
        // rows 4 to 6 are skipped and row 7 becomes entry 4. At most 15 entries of 70 bytes fit,
        // home from 972 to 2021 and guest from 2022 to 3071, ending exactly at 3072.
        for (int r = 0; r < MatchSheet::Zeilen && i < Eintraege; ++r) {
            if (r >= n && r <= n + 2) continue;
            const std::size_t e = eintraege[s] + EintragLen * i;
            putZahl(b, e + EPassnr, EPassnrLen, match.ErgebnisLabels.Text(side, MatchSheet::Passnr, r).ToInt64());
            putText(b, e + EName, ENameLen, match.ErgebnisLabels.Text(side, MatchSheet::Name, r).str());
            const AnsiString& streifen = match.ErgebnisLabels.Text(side, MatchSheet::Streifennr, r);
            putText(b, e + EStreifen, EStreifenLen, streifen.str());
            putZahl(b, e + EErgebnis, EErgebnisLen, zehnfach(match.ErgebnisLabels.Text(side, MatchSheet::Ergebnis, r)));
            // A lane that does not read as a positive number gets no lookup, and only values from
            // 0 to 49999 are written; otherwise the Teiler field keeps its zeros.
            if (teiler && streifen.ToInt64() > 0) {
                const int64_t wert = besterTeiler(match.Tindex, streifen);
                if (wert >= 0 && wert < 50000) putZahl(b, teilerfelder[s] + TeilerLen * i, TeilerLen, wert);
            }
            ++i;
        }
        // The total is the result cell of row n + 1, the sheet's total row between the two skipped
        // rows.
        putZahl(b, summen[s], SummeLen, zehnfach(match.ErgebnisLabels.Text(side, MatchSheet::Ergebnis, n + 1)));
    }
    return b;
}

int WriteFileReplacing(const QString& path, const unsigned char* data, std::size_t size)
{
    // The record's bytes go on unchanged as a string_view of exactly size bytes, zero bytes
    // included.
    return ReplaceFileContents(path.toStdString(), std::string_view(reinterpret_cast<const char*>(data), size)) ? 1 : 0;
}

// Dateiname holds the path in the local 8-bit encoding, hence fromLocal8Bit.
QString RmePfad(const AnsiString& pfad) { return QString::fromLocal8Bit(pfad.c_str()); }

int WriteRmeDatei(const AusgabeMatch& match, const _rmefilemachdaten& daten)
{
    // An older read-only file is replaced all the same by the rename; its mode is never touched
    // (through a link of that name it would be another file's).
    const QString path = RmePfad(daten.Dateiname);
    // The record carries the current date and time, and the same date sets the scramble key.
    const RmeBytes bytes = BuildRmeRecord(daten, match, services::today(), services::timeOfDay());
    return WriteFileReplacing(path, bytes.data(), bytes.size());
}

int WriteRmeDateiInsArchiv(const AusgabeMatch& match, _rmefilemachdaten& daten)
{
    const std::filesystem::path ordner = std::filesystem::path(Intdat.Arbeitsverzeichnis.str()) / match.Archivname.str();
    // The error lands in ec and is not acted on; a folder that cannot be made shows up as the
    // failed write below.
    std::error_code ec;
    std::filesystem::create_directories(ordner, ec);  // removed since start: made again
    // Dateiname is replaced by the full path even when the write fails, so the message below and
    // the caller both name the path that was tried.
    daten.Dateiname = (ordner / daten.Dateiname.str()).string();
    if (WriteRmeDatei(match, daten)) return 1;
    ShowMessageBox(AnsiString::Format("Fehler beim Erstellen der Datei\n%s",
                                      AnsiString::FromQString(RmePfad(daten.Dateiname)).c_str()),
                   "Fehler", MB_OK | MB_ICONERROR);
    return 0;
}

std::vector<std::string> Ausgabeordner()
{
    namespace fs = std::filesystem;
    const fs::path arbeit(Intdat.Arbeitsverzeichnis.str());
    // The set drops duplicates, such as a discipline saving into the working folder itself, and
    // yields the folders in sorted order.
    std::set<fs::path> ordner = {arbeit, arbeit / kArchivname};
    for (const Disziplin& d : Disziplin::LoadAll(VereinDb)) {
        const QString pfad = d.Ergfilepfad.Trim().ToQString();
        // Paths that are empty after trimming are skipped; QFile::encodeName turns the rest into
        // the platform's file-name bytes.
        if (!pfad.isEmpty()) ordner.insert(fs::path(QFile::encodeName(pfad).toStdString()));
    }
    return {ordner.begin(), ordner.end()};
}
