#pragma once
// What every printed report of a match shares: the page grid, the layout record, the rule,
// right-aligned text, and the common page header and footer.
//
// How a print uses it (one job per print; see PrintCanvas.h for the canvas):
//   _druck_layout l = DruckSeiteEinrichten(canvas, PrintCanvas::Portrait, 100, 70);
//        // orientation, pen 2, "Times New Roman" 14, EinheitX/Y = page / grid (truncated)
//   l.RandLinks = ...; l.RandRechts = ...; l.Oben = 3 * l.EinheitY; l.Unten = ...;
//   if (!canvas.BeginDoc()) return 0;
//   int y = PrintSeitenkopf(daten, l, &canvas);              // returns the y where the body starts
//   ... body: Regel(canvas, l, y), TextRechts(canvas, x, y, text), Trunc(y + 1.5 * v) ...
//   PrintSeitenfuss(daten, l, &canvas);                      // date, leader line, imprint
//   return canvas.EndDoc() ? 1 : 0;
#include "DruckDaten.h"
#include "platform/PrintCanvas.h"

#include <array>
#include <cstdint>
#include <optional>

struct _druck_layout {
    int32_t EinheitX = 0;    // u: page width div RasterX
    int32_t EinheitY = 0;    // v: page height div RasterY
    int32_t RandLinks = 0;   // x where text lines begin
    int32_t RandRechts = 0;  // x where rules end
    int32_t Mitte = 0;       // x of a middle line (result graphic)
    int32_t Oben = 0;        // y of the first header line
    int32_t Unten = 0;       // lower limit; the footer begins one unit above it
    int32_t RasterY = 0;
    int32_t RasterX = 0;
    std::array<int32_t, 21> Spalten{};  // each print's own column positions
};

// Fractional multiples of units are truncated toward zero.
inline int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Pen width 2, font "Times New Roman" size 14: how every print starts.
void DruckGrundeinstellung(PrintCanvas& c);
// Units of a grid of the canvas's page as it is now oriented; RasterX/RasterY filled too.
_druck_layout DruckRaster(const PrintCanvas& c, int rasterX, int rasterY);
// Sets the orientation, then DruckGrundeinstellung, and returns DruckRaster of that page.
_druck_layout DruckSeiteEinrichten(PrintCanvas& c, PrintCanvas::Orientation o, int rasterX, int rasterY);
// A rule at y from trunc(RandLinks - 0.3 u) to RandRechts.
void Regel(PrintCanvas& c, const _druck_layout& l, int y);
// Text whose right end is at x in the current font.
void TextRechts(PrintCanvas& c, int x, int y, const AnsiString& text);
// Text at (x, y) that ends within `breite` pixels: smaller letters on the same baseline, if need
// be cut in the middle (FitOnCanvas). The font size is the same afterwards.
// `rechts`: its right end at x instead. `ab`: the size to start from, when not the current one.
void TextEingepasst(PrintCanvas& c, int x, int y, const AnsiString& text, int breite, bool rechts = false, int ab = 0);
// Local date and time now as "dd/mm/yyyy/hh:mm".
AnsiString DruckZeitText();

// The competition leader's row (first with that Nr); nothing when there is none or the read fails.
struct Wettkampfleiterdaten {
    AnsiString Name, Strasse, Plz, Ort, Fax, Mail;
};
std::optional<Wettkampfleiterdaten> LoadWettkampfleiter(int32_t wklnr);

// The common page header at Oben; returns the y where the page body may begin (font size 14).
int PrintSeitenkopf(_druck_daten daten, _druck_layout layout, PrintCanvas* Printer);
// The common page footer above Unten; the date takes the font size the body last set.
void PrintSeitenfuss(_druck_daten daten, _druck_layout layout, PrintCanvas* Printer);

// The imprint under every print.
extern const char* const kDruckImpressum;
