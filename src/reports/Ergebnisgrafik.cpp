// The result graphic: the match table on the first page, then one panel per shooter, home in
// the left half and guest in the right, over as many pages as needed.
#include "Ergebnisgrafik.h"

#include "DruckSchuesse.h"
#include "MatchDrucke.h"
#include "app/Konfig.h"
#include "capture/Scheibenzeichnung.h"
#include "platform/TextFit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int32_t kWeiss = 0xFFFFFF;
constexpr int32_t kSchwarz = 0;

void Kreis(PrintCanvas& c, double cx, double cy, double radius)
{
    c.Ellipse(Trunc(cx - radius), Trunc(cy - radius), Trunc(cx + radius), Trunc(cy + radius));
}

// A ring larger than the square of half side w, drawn as its four corner pieces.
void Eckboegen(PrintCanvas& c, int cx, int cy, float a, int w, double zuschlag, int j)
{
    // d is how far from the centre the ring of radius a crosses the square's edge at distance w:
    // sqrt(a²−w²) plus zuschlag, e.g. a 50, w 30 and zuschlag 1 give 41. j pulls each arc's end
    // points inward. a must exceed w for the root to be real.
    const int d = Trunc(std::sqrt(static_cast<double>(a) * a - static_cast<double>(w) * w) + zuschlag);
    const int l = Trunc(cx - a), t = Trunc(cy - a), r = Trunc(cx + a), b = Trunc(cy + a);
    c.Arc(l, t, r, b, cx - d + j, cy - w, cx - w, cy - d + j);
    c.Arc(l, t, r, b, cx + d - j, cy + w, cx + w, cy + d - j);
    c.Arc(l, t, r, b, cx + w, cy - d + j, cx + d - j, cy - w);
    c.Arc(l, t, r, b, cx - w, cy + d - j, cx - d + j, cy + w);
}

// Target types that the print has no picture of take the rings and marks of the target picture
// window, so their holes land where the screen shows them, inside the square.
int FensterTyp(int scheibentyp)
{
    // -1 marks a type with no window picture; PrintSerienScheibe then draws no rings for it.
    switch (scheibentyp) {
    case 4: return 2;  // Zimmerstutzen
    case 5: return 3;  // KK 50 m
    case 6: return 4;  // KK 100 m
    default: return -1;
    }
}
}

// Lighter than PrintSeitenkopf: it uses sizes 12 and 10, one-unit steps for the lower lines, and
// ends with a closing rule whose y it returns.
int PrintGrafikSeitenkopf(_druck_daten d, _druck_layout l, PrintCanvas* Printer)
{
    PrintCanvas& c = *Printer;
    const int v = l.EinheitY;
    const int L = l.RandLinks, T = l.Oben;
    c.SetFontSize(12);
    c.TextOut(L, T, AnsiString(Konfigdaten.Vereinsname));
    int y = Trunc(T + 1.8 * v);
    c.SetFontSize(10);
    Regel(c, l, y - v / 4);
    c.TextOut(L, y, AnsiString::Format("Rundenwettkampf  %s %s", Konfigdaten.Gauname.c_str(), Konfigdaten.Saisonname.c_str()));
    y = Trunc(y + 1.5 * v);
    Regel(c, l, y - v / 4);
    c.TextOut(L, y, AnsiString::Format("Disziplin %s", d.Bezeichnung.c_str()));
    y = y + v;
    c.TextOut(L, y, AnsiString::Format("Durchgang Nr.%d am %s", d.Dgnr, d.Dgtermin.c_str()));
    y = y + v;
    c.TextOut(L, y, AnsiString::Format("Klasse %s", d.Mklname.c_str()));
    y = Trunc(y + 1.2 * v);
    Regel(c, l, y);
    return y;
}

void PrintSerienScheibe(PrintCanvas* Printer, int xs, int ys, _grafikdruckdaten g)
{
    PrintCanvas& c = *Printer;
    const int u = g.EinheitX;
    const int R = SerienScheibeRadius(u);
    const int cx = xs + R, cy = ys + R;
    // s is the unrounded width of 0.55 grid unit and scales both drawn targets. E.g. a page 4960
    // wide on 100 columns gives u 49, R = trunc(240.1) = 240 and s 27.28.
    const float s = static_cast<float>(c.PageWidth() * 0.55 / g.RasterX);
    const int typ = g.Scheibentypindex;
    double f = 1.0, h = 0.0;
    c.SetBrushColor(kWeiss);
    c.SetPenColor(g.Grauwert);
    c.SetPenWidth(2);
    // Types 0 to 2: two rings beyond the square are drawn as corner arcs, then six grey discs
    // shrinking by 1.43 s with white outlines. Each smaller disc is drawn over the last, so only
    // the rings show. f and h scale the stored coordinates and set the hole radius.
    if (typ >= 0 && typ <= 2) {
        const float schritt = 1.43f * s;
        const float a1 = static_cast<float>(R + schritt - 1.0);
        Eckboegen(c, cx, cy, a1, R, 1.0, 8);
        Eckboegen(c, cx, cy, a1 + schritt, R, 1.0, 8);
        c.SetBrushColor(g.Grauwert);
        c.SetPenColor(kWeiss);
        c.SetPenWidth(2);
        int rho = R;
        for (int i = 0; i < 6; ++i) {
            Kreis(c, cx, cy, rho);
            rho = Trunc(rho - schritt);
        }
        c.SetPenWidth(u / 10);
        c.SetPenColor(g.Grauwert);
        c.Line(xs, cy, xs + 2 * R, cy);
        c.Line(cx, ys, cx, ys + 2 * R);
        c.SetPenColor(kWeiss);
        c.SetPenWidth(2);
        Kreis(c, cx, cy, 3);
        f = s / 166.0;
        h = c.PageWidth() * 0.55 * 1.39 / g.RasterX;
        c.SetPenColor(kSchwarz);
    } else if (typ == 3) {
        const float schritt = 1.82f * s;
        const int w = Trunc(R - 0.2 * s);
        c.SetPenWidth(2);
        Eckboegen(c, cx, cy, static_cast<float>(w + schritt), w, 3.0, 1);
        c.SetBrushColor(kWeiss);
        c.SetPenColor(g.Grauwert);
        Kreis(c, cx, cy, w);
        c.SetBrushColor(g.Grauwert);
        c.SetPenColor(kWeiss);
        int rho = w;
        for (int i = 0; i < 4; ++i) {
            rho = Trunc(rho - schritt);
            Kreis(c, cx, cy, rho);
        }
        Kreis(c, cx, cy, 0.55 * s);
        f = s / 420.0;
        h = c.PageWidth() * 0.55 * 0.51 / g.RasterX;
        c.SetPenWidth(3);
        c.SetPenColor(g.Grauwert);
        c.Line(xs, cy - 1, xs + 2 * R - 1, cy - 1);
        c.Line(cx - 1, ys, cx - 1, ys + 2 * R - 1);
    } else if (FensterTyp(typ) >= 0) {
        for (int i = 1; i <= 10; ++i) Kreis(c, cx, cy, RingRadius(FensterTyp(typ), 2 * R, i));
    }

    c.SetBrushColor(kWeiss);
    c.SetPenColor(kSchwarz);
    c.SetPenWidth(1);
    const DruckSchussreihe schuesse = LoadDruckSchuesse(g.Tindex, g.Streifennr);
    // Series n holds shot numbers 10(n−1) to 10n−1, e.g. series 2 takes 10 to 19. A missing shot,
    // or one with Kflag 0 or below, leaves no hole.
    for (int e = 10 * (g.Seriennr - 1); e < 10 * g.Seriennr; ++e) {
        const auto it = schuesse.find(e);
        if (it == schuesse.end() || it->second.Kflag <= 0) continue;
        const DruckSchuss& sch = it->second;
        if (typ >= 0 && typ <= 3) {
            const int dx = Trunc(sch.x * f), dy = Trunc(sch.y * f);
            c.Ellipse(Trunc(cx + dx - h), Trunc(cy + dy - h), Trunc(cx + dx + h), Trunc(cy + dy + h));
        } else {
            // The window's mark on a picture of the square's size, kept inside the square.
            const int fenster = FensterTyp(typ) >= 0 ? FensterTyp(typ) : 0;
            // The window mark's side is capped at the square's side and its corner is clamped, so
            // the whole mark stays inside. A type without a window uses window 0.
            const QRect q = SchussMarkenQuadrat(fenster, 2 * R, sch.x, sch.y);
            const int seite = std::min(q.width(), 2 * R);
            const int l = std::clamp(xs + q.left(), xs, xs + 2 * R - seite);
            const int t = std::clamp(ys + q.top(), ys, ys + 2 * R - seite);
            c.Ellipse(l, t, l + seite, t + seite);
        }
    }
}

int PrintSchuetzenGrafik(int x0, int y0, PrintCanvas* Printer, _grafikdruckdaten g)
{
    PrintCanvas& c = *Printer;
    const int u = g.EinheitX, v = g.EinheitY, A = g.AnzSerien;
    const int hu = u / 2;
    // r is the height of one ring value on the scale. A shot of ring k sits at yb + (11 − k) r, so
    // 10 is at the first tick and 5 is on the base line drawn at yb + 6 r.
    const int r = Trunc(0.4 * v);
    const int yb = Trunc(y0 + 5.8 * v);
    // The panel's right end allows 21.4 half units per series. xs puts each series target in its
    // own column of 21 half units, which leaves room for a square 2R ≈ 19.6 half units wide.
    const int xe = Trunc(x0 + 9.5 * hu + 21.4 * (hu * A));
    const int bx0 = Trunc(x0 + 4.8 * hu);
    auto xs = [&](int serie) { return Trunc(x0 + 3.3 * hu) + (serie - 1) * 21 * hu; };
    const int ys = y0 + v;

    const int zaehlOben = Trunc(y0 + 0.8 * v);  // first line of the ring counts

    // The name line ends before the column of ring counts at the panel's right end, or, in letters
    // small enough to stay above the counts, at the panel's end.
    c.SetFontSize(8);
    // The widest count line, e.g. "40 x 10" for 4 series, sets how much the name must leave free
    // when its letters reach below zaehlOben.
    const int zaehlspalte = c.TextWidth(AnsiString::Format("%d x %2d", 10 * A, 10));
    c.SetFontSize(10);
    const QString name = AnsiString::Format("%s, %s", g.Name.c_str(), g.Streifennr.c_str()).ToQString();
    const int xName = x0 + 2 * hu, ganz = xe - hu / 4 - xName;
    c.TextOut(xName, y0, FitOnCanvas(c, name, [&] { return y0 + c.TextHeight(name) <= zaehlOben ? ganz : ganz - zaehlspalte - hu; }));
    c.SetFontSize(8);
    c.TextOut(x0 - hu / 2, yb - r / 6, "10");
    c.TextOut(x0 + hu / 3, yb + 2 * r, "8");
    c.TextOut(x0 + hu / 3, yb + 4 * r, "6");
    c.SetPenWidth(3);
    for (int i = 1; i <= 5; ++i) c.Line(Trunc(x0 + 2.5 * hu), yb + i * r, Trunc(x0 + 3.3 * hu), yb + i * r);
    c.Line(x0 + 3 * hu + 1, yb + r / 2, x0 + 3 * hu, yb + 8 * r);
    c.Line(x0, yb + 6 * r, xe, yb + 6 * r);
    TextRechts(c, xe - hu / 2, Trunc(yb + 6.4 * r), g.Ergebnis);

    const DruckSchussreihe schuesse = LoadDruckSchuesse(g.Tindex, g.Streifennr);
    std::array<int, 11> anzahl{};
    int ringe = 0, zehntel = 0;
    // The loop runs one step past the last shot, so step k = 10 s + 1 closes series s with its
    // target and sum. The extra step then breaks before drawing a shot column.
    for (int k = 1; k <= 10 * A + 1; ++k) {
        if (k > 1 && (k - 1) % 10 == 0) {
            const int serie = (k - 1) / 10;
            // PrintSerienScheibe changes the pen, so the width is saved before it and restored
            // after it.
            const int breite = c.PenWidth();
            c.SetPenWidth(1);
            g.Seriennr = serie;
            PrintSerienScheibe(&c, xs(serie), ys, g);
            c.SetPenWidth(breite);
            const AnsiString summe = g.Zehntelflag ? AnsiString::Format("%4.1f", zehntel * 0.1) : AnsiString::Format("%4d", ringe);
            TextRechts(c, xs(serie) + 19 * hu, Trunc(yb + 6.4 * r), summe);
            ringe = 0;
            zehntel = 0;
        }
        if (k > 10 * A) break;
        const int e = k - 1;
        // j leaves one empty slot after every ten shots. Shot 10, the first of series 2, gets j
        // 11, so each series takes 11 × 1.9 = 20.9 half units, close to the target spacing.
        const int j = e + e / 10;
        const double x = bx0 + 1.9 * hu * j;
        const int breite = c.PenWidth();
        c.SetPenWidth(2);
        for (int i = 1; i <= 5; ++i) c.Line(Trunc(x - 0.5 * hu), yb + i * r, Trunc(x + 0.5 * hu), yb + i * r);
        c.SetPenWidth(breite);
        const auto it = schuesse.find(e);
        if (it == schuesse.end()) continue;
        const int ring = it->second.Ringwert;
        ringe += ring;
        zehntel += it->second.Ringwert_z;
        // Every stored shot adds to the sums, but only values 0 to 10 are counted, and only values
        // 1 to 10 get a dot.
        if (ring >= 0 && ring <= 10) ++anzahl[static_cast<std::size_t>(ring)];
        if (ring >= 1 && ring <= 10) {
            c.SetPenWidth(3);
            c.Ellipse(Trunc(x - 0.6 * hu), Trunc(yb + 11 * r - 0.6 * hu - ring * r), Trunc(x + 0.6 * hu),
                      Trunc(yb + 11 * r + 0.6 * hu - ring * r));
            c.SetPenWidth(breite);
        }
    }

    int y = zaehlOben;
    // Counts are listed from ring 10 down, skipping zeros, 0.7 units apart starting at zaehlOben.
    for (int ring = 10; ring >= 0; --ring) {
        if (anzahl[static_cast<std::size_t>(ring)] <= 0) continue;
        TextRechts(c, xe - hu / 4, y, AnsiString::Format("%d x %2d", anzahl[static_cast<std::size_t>(ring)], ring));
        y = Trunc(y + 0.7 * v);
    }
    // E.g. v 70 gives r 28; with yb = y0 + 406 the panel ends at y0 + 406 + 308 − 56 = y0 + 658.
    return Trunc(yb + 11 * r - 0.8 * v);
}

int PrintErgebnisgrafik(const MatchSheet& sheet, _druck_daten d, PrintCanvas& Printer)
{
    if (!DruckbereichGueltig(d)) return 0;
    PrintCanvas& c = Printer;
    const int A = d.AnzSerien, n = d.Mschstaerke;
    // Five or six series go landscape on a 150 × 50 grid; fewer series go portrait on a 100 × 70
    // grid.
    const bool quer = A >= 5;
    _druck_layout l = DruckSeiteEinrichten(c, quer ? PrintCanvas::Landscape : PrintCanvas::Portrait, quer ? 150 : 100, quer ? 50 : 70);
    const int W = c.PageWidth(), H = c.PageHeight();
    const int u = l.EinheitX, v = l.EinheitY;
    l.RandLinks = quer ? 6 * u : 2 * u;
    l.RandRechts = quer ? W - 4 * u : W - u;
    l.Mitte = quer ? W / 2 + u : Trunc((W / 2 + u) - 0.5 * u);
    l.Oben = quer ? Trunc(1.5 * v) : 3 * v;
    l.Unten = H - 3 * v;
    const int L = l.RandLinks, R = l.RandRechts, G = l.Mitte, B = l.Unten;
    const int i0 = Trunc(0.6 * u);
    const int nameX = quer ? 12 * u : Trunc(9.5 * u);
    std::array<int, kMaxSerien + 1> serieX{};
    for (int i = 1; i <= A; ++i) {
        const int cc = d.Zehntelflag ? 22 : 23;
        // Integer divisions spread fewer series wider. E.g. portrait, 4 series, no tenths: cc 23
        // and 7/4 = 1, so series 1 to 4 start at 28, 32, 36 and 40 units. With tenths each series
        // starts one unit further left.
        serieX[static_cast<std::size_t>(i)] = quer ? (29 + 6 / A) * u + i * (4 + 10 / A) * u : (cc + 7 / A) * u + i * (3 + 5 / A) * u;
    }
    // Spalten[0] is the pass column, [1] the name column, and [3] onward the series columns one
    // unit right of their start; [2] stays 0.
    l.Spalten[0] = i0;
    l.Spalten[1] = nameX;
    for (int i = 1; i <= A; ++i) l.Spalten[static_cast<std::size_t>(2 + i)] = serieX[static_cast<std::size_t>(i)] + u;

    _grafikdruckdaten g;
    g.Tindex = d.Tindex;
    g.AnzSerien = A;
    g.EinheitX = u;
    g.EinheitY = v;
    g.Grauwert = d.Grauwert;
    g.Scheibentypindex = d.Scheibentypindex;
    g.Zehntelflag = d.Zehntelflag;
    g.RasterX = l.RasterX;
    // If the document cannot begin, nothing is drawn and 0 is returned.
    if (!c.BeginDoc()) return 0;

    int y = PrintSeitenkopf(d, l, &c);
    y = Trunc(y + 0.6 * v);
    const int yN = y;
    // Each team's name within its half: the home one ends before the middle line.
    TextEingepasst(c, L + i0, y, d.Mschnameheim, G - u / 2 - (L + i0));
    TextEingepasst(c, G + i0, y, d.Mschnamegast, R - (G + i0));
    y = Trunc(y + 1.5 * v);
    Regel(c, l, y - v / 5);
    c.SetFontSize(10);

    struct Team {
        MatchSheet::Side seite;
        int X, E;
    };
    const Team teams[] = {{MatchSheet::Heim, L, G}, {MatchSheet::Gast, G, R}};
    for (int r = 0; r < MatchSheet::Zeilen; ++r) {
        // Rows below n are shooters, and rows after n + 2 print the same way. Row n draws the
        // total lines, with the team totals taken from row n + 1, and rows n + 1 and n + 2 are
        // skipped. E.g. n 4: rows 0 to 3 print, the totals come from row 5, then rows 7 onward
        // print.
        if (r < n || r > n + 2) {
            for (const Team& t : teams) {
                const AnsiString& pass = sheet.Text(t.seite, MatchSheet::Passnr, r);
                TextEingepasst(c, t.X + i0, y, pass, nameX - i0 - u / 2);
                TextEingepasst(c, t.X + nameX, y, sheet.Text(t.seite, MatchSheet::Name, r), serieX[1] - nameX - u / 2);
                TextRechts(c, t.E - u, y, sheet.Text(t.seite, MatchSheet::Ergebnis, r));
                DruckeSerienSummen(c, d, pass, sheet.Text(t.seite, MatchSheet::Streifennr, r), y,
                                   [&](int k) { return t.X + serieX[static_cast<std::size_t>(k)]; });
            }
            y = Trunc(y + 0.95 * v);
        } else if (r == n) {
            // The total row steps back up 0.9 units so the short sum lines sit just under the last
            // shooter row.
            y = Trunc(y - 0.9 * v);
            c.Line(G - 6 * u, y + v, Trunc(G - 0.5 * u), y + v);
            c.Line(R - 6 * u, y + v, Trunc(R - 0.5 * u), y + v);
            y = Trunc(y + 1.2 * v);
            TextRechts(c, G - u, y, sheet.Text(MatchSheet::Heim, MatchSheet::Ergebnis, n + 1));
            TextRechts(c, R - u, y, sheet.Text(MatchSheet::Gast, MatchSheet::Ergebnis, n + 1));
            y = Trunc(y + 0.95 * v);
        }
    }
    y = Trunc(y + 0.5 * v);
    c.Line(G, yN, G, y);
    Regel(c, l, y - v / 5);

    int top = y;
    for (int r = 0; r < MatchSheet::Zeilen; ++r) {
        if (r >= n && r <= n + 2) continue;
        const bool heim = PassnrGueltig(sheet.Text(MatchSheet::Heim, MatchSheet::Passnr, r));
        const bool gast = PassnrGueltig(sheet.Text(MatchSheet::Gast, MatchSheet::Passnr, r));
        // Tested for every row, the last one too, so that no panel runs into the footer.
        if (y + 10 * v > B && (heim || gast)) {
            PrintSeitenfuss(d, l, &c);
            if (!c.NewPage()) return 0;
            y = PrintGrafikSeitenkopf(d, l, &c);
            top = y;
            y = y + v / 2;
        }
        // guestBottom starts at y, so a row with no panel leaves y unchanged. The guest panel
        // starts one unit right of the middle line.
        int homeBottom = 0, guestBottom = y;
        auto panel = [&](MatchSheet::Side seite, int x) {
            g.Name = sheet.Text(seite, MatchSheet::Name, r);
            g.Streifennr = sheet.Text(seite, MatchSheet::Streifennr, r);
            g.Ergebnis = sheet.Text(seite, MatchSheet::Ergebnis, r);
            return PrintSchuetzenGrafik(x, y, &c, g);
        };
        if (heim) homeBottom = panel(MatchSheet::Heim, L);
        if (gast) guestBottom = panel(MatchSheet::Gast, G + u);
        y = std::max(guestBottom, homeBottom);
        c.SetPenWidth(2);
        c.Line(G, top, G, y);
    }
    PrintSeitenfuss(d, l, &c);
    return c.EndDoc() ? 1 : 0;
}
