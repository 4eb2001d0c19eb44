/*
 * Draws the five target types from one table of per-type measures and places shot marks on the
 * same square. ZeichneScheibe walks rings 1 to 10 from the outside in, taking each radius from
 * RingRadius, so each smaller filled circle is painted over the larger one. From the first black
 * ring on, the fill turns black and the pen white. SchussMarkenQuadrat turns machine coordinates
 * into a square around the picture centre, and ZeichneSchussMarke fills it in a configured colour
 * from RingFarbe or UebrigeSchussFarbe.
 */
#include "Scheibenzeichnung.h"

#include "app/Konfig.h"
#include "platform/Dialogs.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace {
struct Variante {
    const char* name;
    float r10Faktor;
    int ersterSchwarzerRing;
    int letzteZahl;  // rings 1..letzteZahl carry numbers
    int yLR, xTB, dB;  // offsets from the centre / ring edge
    bool innenzehn;    // inner ten after all rings
    bool kkFlaeche;    // filled circle before the first black ring
};

// Indexed by picture type, so the order must match the numbering 0..4 given with
// AnzahlScheibentypen.
const Variante kVarianten[AnzahlScheibentypen] = {
    {"Luftgewehr", 0.005f, 4, 8, 15, 4, 28, false, false},
    {"Luftpistole", 0.045f, 7, 8, 10, 4, 23, true, false},
    {"Zimmerstutzen", 0.04f, 6, 9, 8, 3, 20, false, false},
    {"KK-Scheibe 50 m", 0.045f, 4, 8, 15, 3, 20, true, true},
    {"KK-Scheibe 100 m", 0.005f, 4, 8, 15, 3, 20, false, false},
};

void ellipse(QPainter& p, int x1, int y1, int x2, int y2)
{
    // The window system's ellipse fills its square without the right and bottom edge.
    p.drawEllipse(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void text(QPainter& p, int x, int y, const QString& t)
{
    // The text background takes the current brush colour, so with the opaque background mode each
    // number sits on a patch of its ring's own fill.
    p.setBackground(p.brush().color());
    // The 1000 by 1000 box only anchors the text's top-left corner at (x, y).
    p.drawText(QRect(x, y, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, t);
}
}

// Converts at 96/72 and never goes below 1. For example 12 points give 16 pixels, and S / 50 for S
// = 500 gives 10 points, which is 13 pixels.
int PunktZuPixel(int punkte) { return std::max(1, punkte * 96 / 72); }

const char* ScheibenName(int typ) { return typ >= 0 && typ < AnzahlScheibentypen ? kVarianten[typ].name : nullptr; }

float RingRadius(int typ, int S, int ring)
{
    if (typ < 0 || typ >= AnzahlScheibentypen) return 0;
    // The ring width is 0.95 S split into 18 steps. Ring 10 has radius r10 and each outer ring
    // adds one width; for S = 360, w = 19 and ring 1 lies 171 beyond r10.
    const float w = static_cast<float>(S * 0.95 / 18);
    const float r10 = static_cast<float>(S * kVarianten[typ].r10Faktor);
    return r10 + static_cast<float>(10 - ring) * w;
}

void ZeichneScheibe(QPainter& p, int typ, int S)
{
    if (typ < 0 || typ >= AnzahlScheibentypen) return;
    const Variante& v = kVarianten[typ];
    const int c = S / 2;
    // save and restore hand the caller back its pen, brush, font and modes unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, S - 1, S - 1);
    QFont f("Times New Roman");
    f.setPixelSize(PunktZuPixel(S / 50));
    p.setFont(f);
    auto kreis = [&](float r) { ellipse(p, int(c - r), int(c - r), int(c + r), int(c + r)); };
    for (int i = 1; i <= 10; ++i) {
        const float r = RingRadius(typ, S, i);
        // At the first black ring the brush turns black and the pen white for this ring and every
        // inner one. With kkFlaeche, a black disc of radius 0.38 S is drawn first.
        if (i == v.ersterSchwarzerRing) {
            p.setBrush(Qt::black);
            p.setPen(QPen(Qt::white, 1));
            if (v.kkFlaeche) kreis(static_cast<float>(S * 0.38));
        }
        kreis(r);
        // Rings up to letzteZahl get their number four times: left and right on the horizontal
        // line, and above and below on the vertical one.
        if (i <= v.letzteZahl) {
            const QString z = QString::number(i);
            text(p, int(c - r + 5), c - v.yLR, z);
            text(p, int(c + r - 18), c - v.yLR, z);
            text(p, c - v.xTB, int(c - r + 2), z);
            text(p, c - v.xTB, int(c + r - v.dB), z);
        }
    }
    if (v.innenzehn) kreis(static_cast<float>(S * 0.018));
    p.restore();
}

namespace {
struct Markenmass {
    float d;
    float s;
};

Markenmass markenmass(int typ, int W)
{
    const float schritt = static_cast<float>(W * 0.95 / 18);
    switch (typ) {
    case 0: return {static_cast<float>(W * 0.1020408), schritt * 0.01f};
    case 1: return {static_cast<float>(W / 32), schritt / 310};
    case 2: return {static_cast<float>(W / 18), schritt / 180};
    case 3: return {static_cast<float>(W / 33), schritt / 320};
    case 4: return {static_cast<float>(W / 35), schritt / 100};
    default: return {static_cast<float>(W / 50), 1.0f};
    }
}
}

// Scales x and y by the factor with truncation, then by the type's step s, and centres a square of
// side d there. For W = 400 on type 4, h = 200 and d = 11, so x = y = 0 gives the square from 194
// to 204 inclusive.
QRect SchussMarkenQuadrat(int typ, int W, int32_t x, int32_t y)
{
    // Machine units to the picture's: the factor 1 / 2.48.
    const int xs = static_cast<int>(x * 0.40322580645161);
    const int ys = static_cast<int>(y * 0.40322580645161);
    const Markenmass m = markenmass(typ, W);
    const int h = W / 2;
    const int x1 = static_cast<int>(h + xs * m.s - m.d * 0.5f);
    const int y1 = static_cast<int>(h + ys * m.s - m.d * 0.5f);
    const int x2 = static_cast<int>(h + xs * m.s + m.d * 0.5f);
    const int y2 = static_cast<int>(h + ys * m.s + m.d * 0.5f);
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

void ZeichneSchussMarke(QPainter& p, int typ, int W, const SchussDaten_t& d, const QColor& farbe)
{
    // A mark with Kflag below 1 draws nothing and leaves the painter untouched.
    if (d.Kflag < 1) return;
    const QRect q = SchussMarkenQuadrat(typ, W, d.x, d.y);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(farbe);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
    // A 3-pixel grey outline goes around the filled disc, then a 1-pixel grey ring shifted one
    // pixel right and down.
    ellipse(p, q.left(), q.top(), q.right() + 1, q.bottom() + 1);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    ellipse(p, q.left() + 1, q.top() + 1, q.right() + 2, q.bottom() + 2);
    p.restore();
}

QColor RingFarbe(int32_t Ringwert_z)
{
    // Tenths become whole rings before clamping, so 109 picks colour 10 and any negative value
    // picks colour 0.
    const int ring = std::clamp(Ringwert_z / 10, 0, 10);
    return FromWinColor(Konfigdaten.Ringfarben[static_cast<std::size_t>(ring)]);
}

QColor UebrigeSchussFarbe() { return FromWinColor(Konfigdaten.FarbeUebrigeSchuesse); }
