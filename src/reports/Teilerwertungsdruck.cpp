#include "Teilerwertungsdruck.h"

#include "AusgabeMatch.h"
#include "Druckrahmen.h"
#include "Teilerwertung.h"

namespace {
struct Spalten {
    int platz, platzKopf, name, mannschaft, teiler[3];
};

// Page header, the title and the column heads; returns the y of the first entry.
int Kopf(PrintCanvas& c, const _druck_daten& d, const _druck_layout& l, const Spalten& s)
{
    const int v = l.EinheitY;
    int y = PrintSeitenkopf(d, l, &c) + v;
    c.SetFontSize(14);
    TextEingepasst(c, l.RandLinks, y, AnsiString::Format("Teilerwertung %s - %s:", d.Mschnameheim.c_str(), d.Mschnamegast.c_str()),
                   l.RandRechts - l.RandLinks);
    y += 3 * v;
    c.SetFontSize(8);
    TextRechts(c, s.platzKopf, y, "Platz");
    c.TextOut(s.name, y, "Name");
    c.TextOut(s.mannschaft, y, "Mannschaft");
    TextRechts(c, s.teiler[0], y, "Teiler");
    y = Trunc(y + 0.9 * v);
    Regel(c, l, y);
    c.SetFontSize(12);
    return Trunc(y + 0.8 * v);
}
}

int PrintTeilerwertung(PrintCanvas& c, const AusgabeMatch& match, _druck_daten d)
{
    const std::vector<_teilersortlist> liste = FillTeilersortlist(match, d);
    c.SetOrientation(PrintCanvas::Portrait);
    DruckGrundeinstellung(c);
    _druck_layout l = DruckRaster(c, 100, 70);
    const int u = l.EinheitX, v = l.EinheitY;
    l.RandLinks = 9 * u;
    l.RandRechts = c.PageWidth() - 6 * u;
    l.Oben = 3 * v;
    l.Unten = c.PageHeight() - 5 * v;
    const Spalten s{l.RandLinks + 2 * u, l.RandLinks + 2 * u + u / 3, l.RandLinks + 6 * u, l.RandLinks + 34 * u,
                    {l.RandLinks + 70 * u, l.RandLinks + 78 * u, l.RandLinks + 86 * u}};
    // An entry must end above the footer's first line.
    const int fussOben = l.Unten - v;
    if (!c.BeginDoc()) return 0;

    int y = Kopf(c, d, l, s);
    int platz = 0;
    for (const _teilersortlist& e : liste) {
        if (y + c.TextHeight(QStringLiteral("0")) > fussOben) {
            PrintSeitenfuss(d, l, &c);
            if (!c.NewPage()) return 0;
            y = Kopf(c, d, l, s);
        }
        TextRechts(c, s.platz, y, AnsiString::Format("%5d", ++platz));
        // Whole names in smaller letters rather than cut after so many characters: a cut team
        // name loses the "I" or "II" that tells two teams of a club apart.
        AnsiString werte[3];
        for (int i = 0; i < 3; ++i) werte[i] = AnsiString::Format("%4.1f", e.Teiler[i] * 0.1);
        const int blank = c.TextWidth(QStringLiteral(" "));
        TextEingepasst(c, s.name, y, e.Name, s.mannschaft - blank - s.name);
        TextEingepasst(c, s.mannschaft, y, e.Mannschaft, s.teiler[0] - c.TextWidth(werte[0]) - blank - s.mannschaft);
        for (int i = 0; i < 3; ++i) TextRechts(c, s.teiler[i], y, werte[i]);
        y = Trunc(y + 1.9 * v);
    }
    PrintSeitenfuss(d, l, &c);
    return c.EndDoc() ? 1 : 0;
}
