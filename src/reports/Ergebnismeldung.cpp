// The report to the competition leader: a one-page letter with its own letterhead and foot.
#include "DruckSchuesse.h"
#include "Druckrahmen.h"
#include "Mannschaftstabelle.h"
#include "MatchDrucke.h"

#include "app/Konfig.h"

// Prints the report to the competition leader as a one-page letter. It prints the club and the
// round with its season between rules, then the print time and the leader's fax and mail aligned
// right, a small return line and the leader's address. The match details follow, then the home and
// guest tables through DruckeMannschaftstabelle, and two signature lines with the team names above
// the imprint. It returns 0 when the print range is invalid or BeginDoc fails, otherwise 1 or 0
// from EndDoc.
int PrintErgebnismeldung(const MatchSheet& sheet, _druck_daten d, PrintCanvas& Printer)
{
    if (!DruckbereichGueltig(d)) return 0;
    PrintCanvas& c = Printer;
    _druck_layout l = DruckSeiteEinrichten(c, PrintCanvas::Portrait, 100, 70);
    const int u = l.EinheitX, v = l.EinheitY;
    l.RandLinks = 12 * u;
    l.RandRechts = c.PageWidth() - 8 * u;
    l.Oben = 3 * v;
    l.Unten = c.PageHeight() - 4 * v;
    const int L = l.RandLinks;
    const AnsiString zeit = DruckZeitText();
    // wkl may be empty; the fax, mail and address lines then are all skipped.
    const auto wkl = LoadWettkampfleiter(d.Wklnr);
    if (!c.BeginDoc()) return 0;

    int y = l.Oben;
    c.TextOut(L, y, AnsiString(Konfigdaten.Vereinsname));
    y = Trunc(y + 1.5 * v);
    Regel(c, l, y - v / 5);
    c.TextOut(L, y, AnsiString::Format("Rundenwettkampf  %s %s", Konfigdaten.Gauname.c_str(), Konfigdaten.Saisonname.c_str()));
    y = Trunc(y + 1.8 * v);
    Regel(c, l, y - v / 5);
    c.SetFontSize(10);
    TextRechts(c, l.RandRechts, y, zeit);
    y = y + v;
    // y0 fixes where the return line and the address start, whether or not the fax and mail lines
    // were printed: with both, y is y0 + 2v, yet the return line still lands at y0 + 5v.
    const int y0 = y;
    if (wkl && !wkl->Fax.IsEmpty()) {
        TextRechts(c, l.RandRechts, y, AnsiString::Format("Fax: %s", wkl->Fax.c_str()));
        y = y + v;
    }
    // The mail line does not advance y, because y is set again from y0 below.
    if (wkl && !wkl->Mail.IsEmpty()) TextRechts(c, l.RandRechts, y, AnsiString::Format("Mail: %s", wkl->Mail.c_str()));
    c.SetFontSize(8);
    c.TextOut(L, y0 + 5 * v,
              AnsiString::Format("Rundenwettkampf  %s %s, %s", Konfigdaten.Gauname.c_str(), Konfigdaten.Saisonname.c_str(),
                                 Konfigdaten.Vereinsname.c_str()));
    y = y0 + 7 * v;
    if (wkl) {
        c.SetFontSize(14);
        c.TextOut(L, y, wkl->Name);
        const int strasse = Trunc(y + 1.2 * v);
        c.TextOut(L, strasse, wkl->Strasse);
        const int plz = strasse + 2 * v;
        c.TextOut(L, plz, AnsiString::Format("%s  %s", wkl->Plz.c_str(), wkl->Ort.c_str()));
        y = plz + v;
    }
    // Without a leader the match details start at y0 + 10.5v (7 + 3.5); with one they start 1.2 +
    // 2 + 1 + 3.5 units below the name.
    y = Trunc(y + 3.5 * v);
    c.SetFontSize(12);
    c.TextOut(L, y, AnsiString::Format("Ergebnisse Durchgang Nr.%d am %s", d.Dgnr, d.Dgtermin.c_str()));
    y = Trunc(y + 1.2 * v);
    c.TextOut(L, y, AnsiString::Format("Disziplin %s", d.Bezeichnung.c_str()));
    y = Trunc(y + 1.2 * v);
    c.TextOut(L, y, AnsiString::Format("Klasse %s", d.Mklname.c_str()));
    y = y + 2 * v;

    Tabellenform f;
    f.xPass = L;
    f.xName = L + 13 * u;
    f.xStreifen = L + 38 * u;
    f.xErgebnis = L + 80 * u;
    f.xKurzeRegelVon = L + 75 * u;
    f.xKurzeRegelBis = L + 81 * u;
    // Series k sits at 47 + 4k units, so series 1 is at 51u and series 2 at 55u; the head row
    // names only the whole block "Ergebnisse".
    f.xSerie = [&](int k) { return L + (47 + 4 * k) * u; };
    f.ueberschriften = [&](PrintCanvas& cv, int yh) {
        cv.TextOut(f.xPass, yh, "Passnr.");
        cv.TextOut(f.xName, yh, "Name");
        cv.TextOut(f.xStreifen, yh, "Scheibennr.");
        TextRechts(cv, L + 57 * u, yh, "Ergebnisse");
    };
    y = DruckeMannschaftstabelle(c, l, f, sheet, MatchSheet::Heim, d.Mschnameheim, d, y);
    y = Trunc(y + 0.5 * v);
    f.abstandNachRegel = false;  // the guest rows begin directly below their rule
    DruckeMannschaftstabelle(c, l, f, sheet, MatchSheet::Gast, d.Mschnamegast, d, y);

    // The signature block is anchored two units above the bottom margin, however far the tables
    // reach.
    y = l.Unten - 2 * v;
    c.SetFontSize(10);
    const AnsiString linie(std::string(30, '_'));
    const int w = c.TextWidth(linie);
    // The right line ends one unit inside the right margin; both lines are as wide as thirty
    // underscores in the 10-point font.
    const int xRechts = l.RandRechts - u - w;
    c.TextOut(L, y, linie);
    c.TextOut(xRechts, y, linie);
    y = y + v;
    // Each name under its own line; the guest's ends at the letter's right margin.
    TextEingepasst(c, L, y, d.Mschnameheim, xRechts - u / 2 - L);
    TextEingepasst(c, xRechts, y, d.Mschnamegast, l.RandRechts - xRechts);
    y = Trunc(y + 1.4 * v);
    Regel(c, l, y - v / 5);
    c.SetFontSize(6);
    c.TextOut(L, y, AnsiString(kDruckImpressum));
    return c.EndDoc() ? 1 : 0;
}
