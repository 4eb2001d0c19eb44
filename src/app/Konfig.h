#pragma once
// The configuration record, stored byte for byte as Pelkora.kfg (897 bytes, little-endian).
#include "platform/AnsiString.h"

#include <array>
#include <cstdint>
#include <string>

struct _fensterpos {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

struct _stammdaten {
    static constexpr std::size_t Size = 897;

    std::string Dateikennung;                 // 0, 52
    int8_t AktDisziplinIndex = 0;             // 52
    _fensterpos FensterErgRinge;              // 53
    _fensterpos FensterErgName;               // 69
    _fensterpos FensterErgScheibe;            // 85
    std::string Gauname;                      // 101, 50
    std::string Saisonname;                   // 151, 50
    std::string Vereinsname;                  // 201, 54
    int32_t WklDatenVorhanden = 0;            // 255
    int8_t MaschTyp = 0;                      // 259
    std::string ComNr;                        // 260, 10
    std::string URLGaudaten;                  // 270, 297
    uint8_t Reserve567 = 0;                   // 567, kept as read
    uint8_t TeilerwertungAktiv = 0;           // 568
    uint8_t GrossanzeigeAus = 0;              // 569
    std::array<uint8_t, 50> Reserve570{};     // 570, kept as read
    uint8_t SchuetzenAnzeigeOffen = 0;        // 620
    std::array<uint8_t, 4> Reserve621{};      // 621, kept as read
    std::array<uint8_t, 200> FtpZugangsfeld{};// 625, scrambled upload access text
    std::array<int32_t, 11> Ringfarben{};     // 825
    int32_t FarbeUebrigeSchuesse = 0;         // 869
    std::string Datenstand;                   // 873, 20
    int32_t Importtag = 0;                    // 893
};

// Field offsets and widths of the file.
namespace kfg {
constexpr std::size_t Dateikennung = 0, DateikennungLen = 52;
constexpr std::size_t AktDisziplinIndex = 52;
constexpr std::size_t FensterErgRinge = 53, FensterErgName = 69, FensterErgScheibe = 85;
constexpr std::size_t Gauname = 101, GaunameLen = 50;
constexpr std::size_t Saisonname = 151, SaisonnameLen = 50;
constexpr std::size_t Vereinsname = 201, VereinsnameLen = 54;
constexpr std::size_t WklDatenVorhanden = 255;
constexpr std::size_t MaschTyp = 259;
constexpr std::size_t ComNr = 260, ComNrLen = 10;
constexpr std::size_t URLGaudaten = 270, URLGaudatenLen = 297;
constexpr std::size_t Reserve567 = 567, TeilerwertungAktiv = 568, GrossanzeigeAus = 569;
constexpr std::size_t Reserve570 = 570, SchuetzenAnzeigeOffen = 620, Reserve621 = 621;
constexpr std::size_t FtpZugangsfeld = 625, FtpZugangsfeldLen = 200;
constexpr std::size_t Ringfarben = 825, FarbeUebrigeSchuesse = 869;
constexpr std::size_t Datenstand = 873, DatenstandLen = 20;
constexpr std::size_t Importtag = 893;
}

using KfgBytes = std::array<unsigned char, _stammdaten::Size>;
KfgBytes SerializeKonfig(const _stammdaten& k);
// A shorter input fills only the fields it reaches; the rest stays zero.
_stammdaten ParseKonfig(const unsigned char* data, std::size_t len);

extern _stammdaten Konfigdaten;
// Set once the record was loaded or defaulted; until then it is never written back.
extern bool KonfigdatenBereit;

int LoadKonfiguration(const AnsiString& dateiname);
// A file that exists but could not be loaded (another version, a foreign file) is kept as
// "<name>.alt", so that the defaults written at exit do not destroy it; when that name is taken by an
// earlier one, as "<name>.alt2", "<name>.alt3" and so on. True when it was moved.
bool UnlesbareKonfigurationBeiseitelegen(const AnsiString& dateiname);
void SetDefaultKonfiguration();  // the record only; the caller prepares the club database
// An import past its commit point leaves the configuration it set beside the file as "<name>.neu"
// until that replaces the file (at the latest at the next start). While it waits, it is the
// configuration: SaveKonfiguration writes into it, so nothing saved meanwhile is lost.
std::string WartendeKonfiguration(const std::string& dateiname);
// 1 written; 0 not, with errno the cause.
int SaveKonfiguration(const AnsiString& dateiname);
// Writes a record in the file's layout to any path (replacing it whole); true when written, else
// errno is the cause.
bool WriteKonfigDatei(const _stammdaten& k, const std::string& pfad);
// Writes Pelkora.kfg of the working folder; a failure is told to the user with its cause (the old
// file stays).
int KonfigurationSichern();
void SetDefaultSchussfarben();
// Writes the text's bytes exactly into the file (replacing it); 1 written, 0 failed.
int WriteTextdatei(const AnsiString& dateiname, const AnsiString& text);

// Unscrambles FtpZugangsfeld into the four upload access fields of Intdat.
void DecodeFtpZugang();
