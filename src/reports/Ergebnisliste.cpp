// The result list: page frame around one table per team with the series sums.
#include "DruckSchuesse.h"
#include "Druckrahmen.h"
#include "Mannschaftstabelle.h"
#include "MatchDrucke.h"

int PrintErgebnisliste(const MatchSheet& sheet, _druck_daten d, PrintCanvas& Printer)
{
    if (!DruckbereichGueltig(d)) return 0;
    PrintCanvas& c = Printer;
    _druck_layout l = DruckSeiteEinrichten(c, PrintCanvas::Portrait, 100, 70);
    const int u = l.EinheitX, v = l.EinheitY;
    // One series takes the margins and columns of two: the formula would put its only column
    // right of the sum column and past the rules.
    const int a = d.AnzSerien < 2 ? 2 : d.AnzSerien;
    const int p = 8 / a, q = 6 / a;
    l.RandLinks = Trunc(4 * u + 2.8 * p * u);
    l.RandRechts = c.PageWidth() - 2 * u - 2 * p * u;
    l.Oben = 3 * v;
    l.Unten = c.PageHeight() - 5 * v;
    const int L = l.RandLinks;
    const int summe = l.RandRechts - 2 * u;
    auto S = [&](int k) { return L + 47 * u + q * u + k * (q * u + 4 * u); };
    if (!c.BeginDoc()) return 0;

    int y = PrintSeitenkopf(d, l, &c);
    c.TextOut(L, y, "Ergebnisse:");
    y = y + 3 * v;

    Tabellenform f;
    f.namensgroesse = 14;
    f.zeilengroesse = 12;
    f.xPass = L + u;
    f.xName = L + 12 * u;
    f.xStreifen = L + 42 * u;
    f.xErgebnis = summe;
    f.xKurzeRegelVon = summe - 5 * u;
    f.xKurzeRegelBis = summe + u;
    f.xSerie = [&](int k) { return S(k) - u; };
    f.ueberschriften = [&](PrintCanvas& cv, int yh) {
        cv.TextOut(f.xPass, yh, "Passnr.");
        cv.TextOut(f.xName, yh, "Name");
        cv.TextOut(f.xStreifen, yh, "Scheibennr.");
        for (int k = 1; k <= d.AnzSerien; ++k) cv.TextOut(S(k), yh, AnsiString::Format("S %d", k));
        TextRechts(cv, summe, yh, "Summe");
    };
    f.zeilenabstand = 1.2;
    f.summenabstand = 1.3;
    y = DruckeMannschaftstabelle(c, l, f, sheet, MatchSheet::Heim, d.Mschnameheim, d, y);
    y = Trunc(y + 2.5 * v);
    f.zeilenabstand = 1.3;
    f.summenabstand = 1.2;
    DruckeMannschaftstabelle(c, l, f, sheet, MatchSheet::Gast, d.Mschnamegast, d, y);

    PrintSeitenfuss(d, l, &c);
    return c.EndDoc() ? 1 : 0;
}
