/*
 * Provides the page frame shared by the match prints. DruckSeiteEinrichten sets the orientation
 * and the base font, then divides the page into grid units; the caller fills the margins of the
 * returned layout. PrintSeitenkopf writes the club, season, discipline, round and class lines
 * downward from Oben and returns where the body starts. PrintSeitenfuss places the time stamp, the
 * competition leader line read from the database and the imprint, starting one unit above Unten.
 */
#include "Druckrahmen.h"

#include "app/Konfig.h"
#include "data/Database.h"
#include "platform/Services.h"
#include "platform/TextFit.h"

const char* const kDruckImpressum = "Ein Ausdruck von Pelkora.exe, einer Software f\xfcr den Schie\xdfsport von Tarvik";

void DruckGrundeinstellung(PrintCanvas& c)
{
    c.SetPenWidth(2);
    c.SetFontName("Times New Roman");
    c.SetFontSize(14);
}

_druck_layout DruckRaster(const PrintCanvas& c, int rasterX, int rasterY)
{
    _druck_layout l;
    l.RasterX = rasterX;
    l.RasterY = rasterY;
    // Integer division: e.g. a page 4960 wide on a grid of 100 gives 49, and the 60 left over stay
    // unused at the right.
    l.EinheitX = c.PageWidth() / rasterX;
    l.EinheitY = c.PageHeight() / rasterY;
    return l;
}

_druck_layout DruckSeiteEinrichten(PrintCanvas& c, PrintCanvas::Orientation o, int rasterX, int rasterY)
{
    // The orientation is set first because the page width and height that DruckRaster reads depend
    // on it.
    c.SetOrientation(o);
    DruckGrundeinstellung(c);
    return DruckRaster(c, rasterX, rasterY);
}

void Regel(PrintCanvas& c, const _druck_layout& l, int y)
{
    // E.g. RandLinks 100 and EinheitX 49 start the rule at trunc(85.3) = 85.
    c.Line(Trunc(l.RandLinks - 0.3 * l.EinheitX), y, l.RandRechts, y);
}

void TextRechts(PrintCanvas& c, int x, int y, const AnsiString& text)
{
    c.TextOut(x - c.TextWidth(text), y, text);
}

void TextEingepasst(PrintCanvas& c, int x, int y, const AnsiString& text, int breite, bool rechts, int ab)
{
    const int groesse = c.FontSize();
    // The baseline is fixed at the starting size. After `ab` or FitOnCanvas shrink the letters,
    // the top moves down by the smaller ascent: e.g. ascent 40 at y 100 gives baseline 140, and a
    // new ascent of 30 draws the text at 110.
    const int grundlinie = y + c.TextAscent();
    if (ab > 0) c.SetFontSize(ab);
    const QString t = FitOnCanvas(c, text.ToQString(), breite);
    c.TextOut(rechts ? x - c.TextWidth(t) : x, grundlinie - c.TextAscent(), t);
    c.SetFontSize(groesse);
}

AnsiString DruckZeitText()
{
    const QDate d = services::today();
    const QTime t = services::timeOfDay();
    return AnsiString::Format("%02d/%02d/%d/%02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute());
}

std::optional<Wettkampfleiterdaten> LoadWettkampfleiter(int32_t wklnr)
{
    const SqlTable t =
        VereinDb.Query("SELECT Name, Strasse, Plz, Ort, Fax, Mail FROM Wettkampfleiter WHERE Nr = ?;", {SqlInt(wklnr)});
    if (t.Empty()) return std::nullopt;
    return Wettkampfleiterdaten{t.Cell(0, 0), t.Cell(0, 1), t.Cell(0, 2), t.Cell(0, 3), t.Cell(0, 4), t.Cell(0, 5)};
}

int PrintSeitenkopf(_druck_daten daten, _druck_layout l, PrintCanvas* Printer)
{
    PrintCanvas& c = *Printer;
    const int v = l.EinheitY;
    // The size is set to 14 whatever the body last used, so the header looks the same on every
    // call.
    c.SetFontSize(14);
    const int y0 = l.Oben;
    c.TextOut(l.RandLinks, y0, AnsiString(Konfigdaten.Vereinsname));
    const int y1 = Trunc(y0 + 1.5 * v);
    c.TextOut(l.RandLinks, y1,
              AnsiString::Format("Rundenwettkampf  %s %s", Konfigdaten.Gauname.c_str(), Konfigdaten.Saisonname.c_str()));
    const int y2 = Trunc(y1 + 1.8 * v);
    Regel(c, l, y2 - v / 5);
    c.TextOut(l.RandLinks, y2, AnsiString::Format("Disziplin %s", daten.Bezeichnung.c_str()));
    const int y3 = Trunc(y2 + 1.5 * v);
    c.TextOut(l.RandLinks, y3, AnsiString::Format("Durchgang Nr.%d am %s", daten.Dgnr, daten.Dgtermin.c_str()));
    const int y4 = Trunc(y3 + 1.5 * v);
    c.TextOut(l.RandLinks, y4, AnsiString::Format("Klasse %s", daten.Mklname.c_str()));
    return Trunc(y4 + 1.5 * v);
}

void PrintSeitenfuss(_druck_daten daten, _druck_layout l, PrintCanvas* Printer)
{
    PrintCanvas& c = *Printer;
    const int u = l.EinheitX, v = l.EinheitY;
    // The footer runs downward from one unit above Unten: time stamp, a rule 1.2 units lower, the
    // leader line a fifth of a unit below that, then a second rule and the imprint. These rows
    // keep their places when no leader row exists.
    const int f0 = l.Unten - v;
    TextRechts(c, l.RandRechts - u, f0, DruckZeitText());
    const int f1 = Trunc(f0 + 1.2 * v);
    Regel(c, l, f1);
    const int f2 = f1 + v / 5;
    if (const auto wkl = LoadWettkampfleiter(daten.Wklnr)) {
        c.SetFontSize(8);
        const AnsiString fax = wkl->Fax.IsEmpty() ? AnsiString() : AnsiString::Format(", Fax: %s", wkl->Fax.c_str());
        const AnsiString mail = wkl->Mail.IsEmpty() ? AnsiString() : AnsiString::Format(", Mail: %s", wkl->Mail.c_str());
        c.TextOut(l.RandLinks, f2,
                  AnsiString::Format("Wettkampfleiter: %s%s%s", wkl->Name.c_str(), fax.c_str(), mail.c_str()));
    }
    const int f3 = Trunc(f2 + 1.2 * v);
    Regel(c, l, f3 - v / 5);
    // The font is left at size 6 afterwards.
    c.SetFontSize(6);
    c.TextOut(l.RandLinks, f3, AnsiString(kDruckImpressum));
}
