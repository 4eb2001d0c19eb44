#pragma once
// The result report file: one fixed 3072-byte record that the leader's program reads.
#include "platform/AnsiString.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct AusgabeMatch;

// Names one match for the report file.
struct _rmefilemachdaten {
    AnsiString Dateiname;      // "%s-%s.rme" of the team names; callers put the full path here
    AnsiString Wettkampfcode;  // "%02d%03d%02d%02d"
    int32_t Diszindex = 0;
    int32_t Mklindex = 0;
    int32_t Dgindex = 0;
    int32_t Paarindex = 0;
    int32_t Mschstaerke = 0;
    int32_t Heimkennung = 0;   // Vrnrheim * 10 + Rmschnrheim
    int32_t Gastkennung = 0;   // Vrnrgast * 10 + Rmschnrgast
};

_rmefilemachdaten GetRmefilemachdaten(int32_t Tindex);

// A team name as part of a file name: trailing blanks go, dots are left out, blanks and every
// character other than an ASCII letter, a digit, '_' or '-' become '_'.
AnsiString RmeDateinamenteil(const AnsiString& mannschaftsname);

namespace rme {
constexpr std::size_t Groesse = 3072;
constexpr std::size_t Kennung = 0, KennungLen = 64;
constexpr std::size_t Verein = 64, NameLen = 50;
constexpr std::size_t Wettkampfcode = 114, WettkampfcodeLen = 20;
constexpr std::size_t Zeit = 134, ZeitLen = 20;
constexpr std::size_t VereinVerschl = 154, HeimVerschl = 204, GastVerschl = 254;
constexpr std::size_t Heimname = 313, Gastname = 363;
constexpr std::size_t Teilerflag = 413;
constexpr std::size_t TeilerHeim = 414, TeilerGast = 564, TeilerLen = 10;
constexpr std::size_t Saison = 873, SaisonLen = 30;
constexpr std::size_t Mschstaerke = 903, MschstaerkeLen = 3;
constexpr std::size_t Diszindex = 906, Mklindex = 911, Dgindex = 916, Paarindex = 921, IndexLen = 5;
constexpr std::size_t Heimkennung = 926, Gastkennung = 949, KennungszahlLen = 15;
constexpr std::size_t HeimSumme = 941, GastSumme = 964, SummeLen = 8;
constexpr std::size_t HeimEintraege = 972, GastEintraege = 2022, EintragLen = 70, Eintraege = 15;
// Within an entry.
constexpr std::size_t EPassnr = 0, EPassnrLen = 18, EName = 18, ENameLen = 31, EStreifen = 49, EStreifenLen = 14,
                      EErgebnis = 63, EErgebnisLen = 7;
}

using RmeBytes = std::array<unsigned char, rme::Groesse>;

// The record from the match's sheet and team names, its stored Teiler values and the time of writing.
RmeBytes BuildRmeRecord(const _rmefilemachdaten& daten, const AusgabeMatch& match, const QDate& datum, const QTime& zeit);

// Replaces the file with the bytes, through a temporary file and a rename; 1 written, 0 not
// (an older file stays as it was). A device is written directly.
int WriteFileReplacing(const QString& path, const unsigned char* data, std::size_t size);

// Writes the record for the match to daten.Dateiname (a full path in the program's 8-bit path
// encoding); 1 written, 0 not.
int WriteRmeDatei(const AusgabeMatch& match, const _rmefilemachdaten& daten);

QString RmePfad(const AnsiString& pfad);

// The folders the program knows it writes files of the user's choosing to (report, Teiler and
// team-leader files): the working folder, where the save dialogs first open, the archive folder and
// the folder each discipline's files were last saved to. Needs the club database.
std::vector<std::string> Ausgabeordner();

// Writes the record into the match's archive folder (made again when it went missing);
// daten.Dateiname becomes the full path. A failed write is reported to the user. 1 written, 0 not.
int WriteRmeDateiInsArchiv(const AusgabeMatch& match, _rmefilemachdaten& daten);
