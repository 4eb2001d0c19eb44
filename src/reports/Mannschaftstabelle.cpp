/*
 * Draws one team's block from the match sheet for one side: the name, the headings between two
 * rules, then the rows. With n = 4, rows 0 to 3 are the counting shooters. Row 4 becomes the short
 * rule and the total, whose text is read from row 5. Rows 5 and 6 are skipped, and rows 7 to 17
 * print the other shooters. Tabellenform supplies the positions, the sizes and the headings, so
 * the letter and the result list share this code.
 */
#include "Mannschaftstabelle.h"

#include "DruckSchuesse.h"

int DruckeMannschaftstabelle(PrintCanvas& c, const _druck_layout& l, const Tabellenform& f, const MatchSheet& sheet,
                             MatchSheet::Side seite, const AnsiString& name, const _druck_daten& d, int y)
{
    const int u = l.EinheitX, v = l.EinheitY;
    const int n = d.Mschstaerke;
    c.SetFontSize(f.namensgroesse);
    TextEingepasst(c, l.RandLinks, y, name, l.RandRechts - l.RandLinks);
    y = Trunc(y + 1.5 * v);
    Regel(c, l, y - v / 5);
    c.SetFontSize(8);
    y = Trunc(y + 0.2 * v);
    f.ueberschriften(c, y);
    y = y + v;
    Regel(c, l, y - v / 5);
    c.SetFontSize(f.zeilengroesse);
    if (f.abstandNachRegel) y = Trunc(y + 0.2 * v);
    for (int r = 0; r < MatchSheet::Zeilen; ++r) {
        // Rows n + 1 and n + 2 fall into neither branch and are skipped, because row n already
        // prints the total from row n + 1.
        if (r < n || r > n + 2) {
            const AnsiString& pass = sheet.Text(seite, MatchSheet::Passnr, r);
            const AnsiString& lane = sheet.Text(seite, MatchSheet::Streifennr, r);
            c.TextOut(f.xPass, y, pass);
            TextEingepasst(c, f.xName, y, sheet.Text(seite, MatchSheet::Name, r), f.xStreifen - u / 2 - f.xName);
            c.TextOut(f.xStreifen, y, lane);
            DruckeSerienSummen(c, d, pass, lane, y, f.xSerie);
            TextRechts(c, f.xErgebnis, y, sheet.Text(seite, MatchSheet::Ergebnis, r));
            y = Trunc(y + f.zeilenabstand * v);
        } else if (r == n) {
            // Moving back 0.9 v puts the short rule at y + v just under the last counted result.
            y = Trunc(y - 0.9 * v);
            c.Line(f.xKurzeRegelVon, y + v, f.xKurzeRegelBis, y + v);
            y = Trunc(y + f.summenabstand * v);
            TextRechts(c, f.xErgebnis, y, sheet.Text(seite, MatchSheet::Ergebnis, n + 1));
            y = Trunc(y + f.summenabstand * v);
        }
    }
    return y;
}
