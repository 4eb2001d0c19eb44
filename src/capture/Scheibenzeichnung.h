#pragma once
// Drawing of the target picture: the five target types and the shot marks.
// Pure drawing on a QPainter, so that a test can render into a QImage and sample pixels.
#include <QColor>
#include <QRect>
#include <cstdint>

class QPainter;

// One mark of the target picture.
struct SchussDaten_t {
    int32_t x = 0;
    int32_t y = 0;
    int32_t Ringwert_z = 0;
    int32_t Ergnr = 0;
    int32_t Kflag = 0;  // drawn only when 1 or more
};

// Picture types: 0 air rifle, 1 air pistol, 2 Zimmerstutzen, 3 small-bore 50 m, 4 small-bore 100 m.
constexpr int AnzahlScheibentypen = 5;

// The window caption of a picture type; nullptr for an unknown type.
const char* ScheibenName(int typ);
// Radius of ring i (1 outermost .. 10 innermost) on a picture of size S.
float RingRadius(int typ, int S, int ring);
// Draws the target of the type on the square (0, 0, S, S); an unknown type draws nothing.
void ZeichneScheibe(QPainter& p, int typ, int S);
// The bounding square of a shot's mark on a picture W wide (right and bottom edges exclusive).
QRect SchussMarkenQuadrat(int typ, int W, int32_t x, int32_t y);
// Draws the mark (nothing when Kflag is below 1).
void ZeichneSchussMarke(QPainter& p, int typ, int W, const SchussDaten_t& d, const QColor& farbe);
// The colour of the selected shot by its whole ring value, clamped to the 11 colours 0..10.
QColor RingFarbe(int32_t Ringwert_z);
// The colour of all other marks.
QColor UebrigeSchussFarbe();
// Pixel size of a font given in points as the window system shows it (96 dots per inch).
int PunktZuPixel(int punkte);
