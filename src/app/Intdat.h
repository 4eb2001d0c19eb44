#pragma once
// The global data object: fixed texts filled once at start and the selections the windows share.
#include "platform/AnsiString.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

// Shared with the leader's program, which reads the result report file: the tag that ends the
// file's signature and the constant of the key that scrambles its name fields (see README.md).
inline constexpr char MeldungskennungTag[] = "pkvmrz";
inline constexpr int MeldungSchluesselKonstante = 73;

struct _ergausgb_gross {
    AnsiString Mschnameheim, Mschnamegast, Summeheim, Summegast;
};

struct _pelk32_intdat {
    AnsiString Arbeitsverzeichnis;
    std::array<AnsiString, 10> Scheibentypen;
    std::array<AnsiString, 6> Maschinennamen;
    AnsiString Konfigdateiname;
    AnsiString WklDateikennung;
    AnsiString KonfigDateikennung;
    AnsiString WklDbPfad;
    AnsiString VereinDbPfad;
    // CREATE TABLE text by table name, one map per database.
    std::map<std::string, AnsiString> CreateTableVerein;
    std::map<std::string, AnsiString> CreateTableWkl;
    AnsiString Meldungskennung;
    // Values the leader's program must share or that have no built-in value elsewhere.
    AnsiString VereinsnameVorgabe;
    AnsiString URLGaudatenVorgabe;

    int32_t AktMannschaftIndex = 0;
    int32_t AktStreifenIndex = 0;
    int32_t AktVereinsnummer = 0;
    int32_t HeimVereinsnummer = 0;
    int32_t GastVereinsnummer = 0;
    int32_t SchuetzenlisteVerein = 0;
    int32_t UploadStatus = 0;
    AnsiString MschLeiterText;
    AnsiString FtpBenutzer, FtpPasswort, FtpHost, FtpVerzeichnis;
    _ergausgb_gross ErgAusgabeGross;
};

extern _pelk32_intdat Intdat;

// Fills Intdat with its defaults; the working directory is the current directory.
void InitIntdat();
// A file in the working directory.
AnsiString ArbeitsPfad(const AnsiString& dateiname);
