#pragma once
// The pieces of the result graphic, open to tests: the continuation header, one shooter's
// panel and one series target.
#include "DruckDaten.h"
#include "Druckrahmen.h"
#include "platform/PrintCanvas.h"

struct _grafikdruckdaten {
    AnsiString Name;
    AnsiString Streifennr;
    AnsiString Ergebnis;
    int32_t Tindex = 0;
    int32_t AnzSerien = 0;
    int32_t EinheitX = 0;
    int32_t EinheitY = 0;
    int32_t Grauwert = 0;
    int32_t Scheibentypindex = 0;
    int32_t Seriennr = 0;
    int32_t Zehntelflag = 0;
    int32_t RasterX = 0;
};

// Header of the pages after the first; returns the y below it.
int PrintGrafikSeitenkopf(_druck_daten daten, _druck_layout layout, PrintCanvas* Printer);
// One shooter's panel with its top-left corner at (x0, y0); returns the y of its lower end.
int PrintSchuetzenGrafik(int x0, int y0, PrintCanvas* Printer, _grafikdruckdaten g);
// The target of series g.Seriennr in the square with its top-left corner at (xs, ys).
void PrintSerienScheibe(PrintCanvas* Printer, int xs, int ys, _grafikdruckdaten g);
// Half the side of a series target's square.
inline int SerienScheibeRadius(int einheitX) { return Trunc(4.9 * einheitX); }
