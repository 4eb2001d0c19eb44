#pragma once
// What the Mannschaft row of a match and its discipline's Disznamen row say about the match:
// the one record every print, the mail body and the Teiler ranking work from.
#include "platform/AnsiString.h"

#include <cstdint>

struct _druck_daten {
    AnsiString Bezeichnung;
    AnsiString Druckername;
    AnsiString Mschnameheim;
    AnsiString Mschnamegast;
    int32_t AnzKpMeldung = 0;
    int32_t AnzKpoGrafik = 0;
    int32_t AnzKpmGrafik = 0;
    int32_t Diszindex = 0;
    int32_t Wklnr = 0;
    int32_t Mklindex = 0;
    int32_t Dgindex = 0;
    int32_t Paarindex = 0;
    int32_t Mschstaerke = 0;
    int32_t Dgnr = 0;
    AnsiString Mklname;
    AnsiString Dgtermin;
    int32_t Tindex = 0;
    int32_t Sortflag = 0;
    int32_t AnzSerien = 0;
    int32_t Zehntelflag = 0;
    int32_t Grauwert = 0;          // Windows colour 0x00BBGGRR of the target drawings
    int32_t Scheibentypindex = 0;
    int32_t Htmlflag = 0;          // only the mail command sets it
};

_druck_daten GetDruckDaten(int32_t Tindex);
