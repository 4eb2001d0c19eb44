/*
 * Draws the main window's tool bar pictures with QPainter on a transparent 32×32 pixmap, so no
 * image files are needed. Form1Bild prepares the pixmap and an antialiased painter, and zeichne
 * picks the picture by its number. blatt draws the sheet shared by pictures 1 and 2. Any number
 * outside 0..6 falls to the info picture.
 */
#include "Toolbilder.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int kGroesse = 32;

// The outline cuts the top right corner from (20,3) to (25,8). Four grey text lines are drawn at y
// = 10, 14, 18 and 22.
void blatt(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    QPainterPath b;
    b.moveTo(7, 3);
    b.lineTo(20, 3);
    b.lineTo(25, 8);
    b.lineTo(25, 29);
    b.lineTo(7, 29);
    b.closeSubpath();
    p.drawPath(b);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    for (int y = 10; y <= 24; y += 4) p.drawLine(10, y, 22, y);
}

void zeichne(QPainter& p, int nummer)
{
    const QColor blau(0x10, 0x40, 0xA0), gruen(0x20, 0x90, 0x30), rot(0xC0, 0x20, 0x20);
    switch (nummer) {
    case 0: {  // end: door with an arrow leaving it
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(QColor(0xA0, 0x70, 0x40));
        p.drawRect(5, 3, 13, 26);
        p.setBrush(Qt::yellow);
        p.drawEllipse(QPointF(15, 16), 1.3, 1.3);
        p.setPen(QPen(rot, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(16, 16, 28, 16);
        p.drawLine(28, 16, 23, 11);
        p.drawLine(28, 16, 23, 21);
        break;
    }
    // The plus is drawn after the sheet, so it overlaps the sheet's lower right part.
    case 1:  // new line-up: sheet with a plus
        blatt(p);
        p.setPen(QPen(gruen, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(24, 17, 24, 29);
        p.drawLine(18, 23, 30, 23);
        break;
    case 2:  // edit line-up: sheet with a pencil
        blatt(p);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
        p.setBrush(QColor(0xF0, 0xC0, 0x20));
        // The pencil body is a slanted quadrilateral; the black triangle at its lower left end is
        // the tip.
        p.drawPolygon(QPolygonF({QPointF(14, 28), QPointF(28, 14), QPointF(31, 17), QPointF(17, 31)}));
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(14, 28), QPointF(17, 31), QPointF(12, 32)}));
        break;
    case 3: {  // output: printer with a sheet
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(9, 3, 14, 12);
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(3, 13, 26, 12, 2, 2);
        p.setBrush(Qt::white);
        // The sheet coming out is drawn last, so it covers the printer's lower edge.
        p.drawRect(8, 21, 16, 9);
        p.setBrush(gruen);
        p.drawEllipse(QPointF(25, 17), 1.5, 1.5);
        break;
    }
    case 4: {  // results entry: target with a hit
        const QPointF c(16, 16);
        // Radii 14, 11, 8, 5 and 2. The two rings with r > 8 are white with a black outline, and
        // the other three are black with a white outline, so the centre is black.
        for (int r = 14; r >= 2; r -= 3) {
            p.setPen(QPen(r > 8 ? Qt::black : Qt::white, 1));
            p.setBrush(r > 8 ? Qt::white : Qt::black);
            p.drawEllipse(c, r, r);
        }
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(gruen);
        p.drawEllipse(QPointF(18, 14), 2.5, 2.5);
        break;
    }
    case 5: {  // settings: gear
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(QColor(0x80, 0x80, 0x90));
        p.translate(16, 16);
        // Each tooth is drawn above the centre and the painter is then turned by 45°, so eight
        // turns make a full circle. The body, of radius 10, covers the teeth's inner ends.
        // resetTransform restores pixmap coordinates.
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-2.5, -14, 5, 6));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawEllipse(QPointF(0, 0), 4, 4);
        p.resetTransform();
        break;
    }
    case 6: {  // help: question mark in a circle
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(blau);
        p.drawEllipse(QPointF(16, 16), 14, 14);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(22);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text is centred in the whole pixmap.
        p.drawText(QRect(0, 0, kGroesse, kGroesse), Qt::AlignCenter, "?");
        break;
    }
    default: {  // info: "i" in a circle
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(gruen);
        p.drawEllipse(QPointF(16, 16), 14, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9), 2.5, 2.5);
        p.drawRoundedRect(QRectF(13.5, 13, 5, 12), 1.5, 1.5);
        break;
    }
    }
}
}

// Each call paints a new pixmap.
QIcon Form1Bild(int nummer)
{
    QPixmap pm(kGroesse, kGroesse);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    zeichne(p, nummer);
    // Painting is ended before the pixmap goes into the icon.
    p.end();
    return QIcon(pm);
}
