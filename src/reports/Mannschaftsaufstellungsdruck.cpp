// The line-up sheet, printed from the line-up dialog with what its fields hold at that moment.
#include "Mannschaftsaufstellungsdruck.h"

#include "Druckbefehl.h"
#include "Druckrahmen.h"
#include "MatchDrucke.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "lineup/AufstellungStore.h"

#include <cctype>

namespace {
// The number a field holds, or `sonst` when it is empty or starts with no digit.
int32_t ZahlOder(const AnsiString& text, int32_t sonst)
{
    const AnsiString t = text.Trim();
    // " 6" gives 6, while "" and "-3" give `sonst`, since a minus sign is not a digit.
    if (t.IsEmpty() || !std::isdigit(static_cast<unsigned char>(t.str()[0]))) return sonst;
    return static_cast<int32_t>(t.ToInt64());
}

AnsiString OderLinie(const AnsiString& text, int unterstriche)
{
    // Only a field that is truly empty becomes a row of underscores to write on; blanks alone are
    // printed as they are.
    return text.IsEmpty() ? AnsiString(std::string(static_cast<std::size_t>(unterstriche), '_')) : text;
}
}

_druck_daten DruckDatenAusAufstellung(const Aufstellung& a)
{
    _druck_daten d;
    d.Diszindex = a.Diszindex;
    d.Mklindex = a.Mklindex;
    d.Dgindex = a.Dgindex;
    d.Paarindex = a.Paarindex;
    // The strength falls back to 4 and the match number to 0 when their fields hold no leading
    // number.
    d.Mschstaerke = ZahlOder(a.Mschstaerke, 4);
    d.Dgnr = ZahlOder(a.Dgnr, 0);
    d.Mschnameheim = a.Mschnameheim;
    d.Mschnamegast = a.Mschnamegast;
    d.Mklname = a.Mklname;
    d.Dgtermin = a.Dgtermin;
    d.Sortflag = a.Sortflag;
    // Without a discipline row, Bezeichnung, Druckername and Wklnr keep their _druck_daten
    // defaults.
    if (const auto t = Disziplin::Load(VereinDb, d.Diszindex)) {
        d.Bezeichnung = t->Bezeichnung;
        d.Druckername = t->Druckername;
        d.Wklnr = static_cast<int32_t>(t->WklNr);
    }
    return d;
}

int PrintMannschaftsaufstellung(const Aufstellung& a, _druck_daten d, PrintCanvas& Printer)
{
    PrintCanvas& c = Printer;
    _druck_layout l = DruckSeiteEinrichten(c, PrintCanvas::Portrait, 100, 70);
    const int X = l.EinheitX, Y = l.EinheitY;
    l.RandLinks = 15 * X;
    l.RandRechts = c.PageWidth() - 10 * X;
    l.Mitte = 65 * X;
    l.Oben = 3 * Y;
    l.Unten = c.PageHeight() - 5 * Y;
    l.Spalten[0] = 2 * X;
    l.Spalten[1] = 17 * X;
    l.Spalten[2] = 60 * X;
    const int L = l.RandLinks;
    if (!c.BeginDoc()) return 0;

    // Prints the heading, then for home and guest the fitted name, the column heads between two
    // rules and kAufstellungZeilen rows. It returns 0 when BeginDoc fails, otherwise 1 or 0 from
    // EndDoc.
    int y = PrintSeitenkopf(d, l, &c) + Y;
    c.SetFontSize(14);
    c.TextOut(L, y, "Mannschaftsaufstellung:");
    y = y + 2 * Y;
    for (const AufstellungTeam* team : {&a.Heim, &a.Gast}) {
        c.SetFontSize(14);
        TextEingepasst(c, L, y, team == &a.Heim ? d.Mschnameheim : d.Mschnamegast, l.RandRechts - L);
        y = Trunc(y + 1.5 * Y);
        Regel(c, l, y - Y / 5);
        c.SetFontSize(8);
        y = Trunc(y + 0.2 * Y);
        c.TextOut(L + l.Spalten[0], y, "Passnr.");
        c.TextOut(L + l.Spalten[1], y, "Name");
        c.TextOut(L + l.Spalten[2], y, "Scheibennr.");
        y = y + Y;
        Regel(c, l, y - Y / 5);
        c.SetFontSize(12);
        y = Trunc(y + 0.2 * Y);
        // Each cell ends a blank before the next column, the lane a unit inside the page (its
        // placeholder reaches past the rules).
        const int blank = c.TextWidth(QStringLiteral(" "));
        // The fourth entry only bounds the width of the lane column.
        const int spalte[] = {L + l.Spalten[0], L + l.Spalten[1], L + l.Spalten[2], c.PageWidth() - X + blank};
        for (int r = 0; r < kAufstellungZeilen; ++r) {
            const AufstellungZeile& z = (*team)[static_cast<std::size_t>(r)];
            const AnsiString zellen[] = {OderLinie(z.Passnr, 12), OderLinie(z.Sname, 33), OderLinie(z.Streifennr, 15)};
            // Each width is the next column's start, minus one blank, minus its own start: the
            // name gets 60X - 17X - blank, which is 43X - blank.
            for (std::size_t i = 0; i < 3; ++i) TextEingepasst(c, spalte[i], y, zellen[i], spalte[i + 1] - blank - spalte[i]);
            // When Sortflag is 0, a gap of 2 units follows row Mschstaerke - 1 to set the
            // substitutes apart, so with strength 4 the gap comes after row 3; every other row
            // takes 1.3 units.
            y = (r == d.Mschstaerke - 1 && d.Sortflag == 0) ? y + 2 * Y : Trunc(y + 1.3 * Y);
        }
        y = Trunc(y + 1.5 * Y);
    }
    PrintSeitenfuss(d, l, &c);
    return c.EndDoc() ? 1 : 0;
}

void DruckeMannschaftsaufstellung(QWidget* dlg, const Aufstellung& a)
{
    const _druck_daten d = DruckDatenAusAufstellung(a);
    const QString titel =
        AnsiString::Format("Mannschaftsaufstellung %s- %s", d.Mschnameheim.c_str(), d.Mschnamegast.c_str()).ToQString();
    const auto job = DruckAusfuehren(dlg, d.Druckername, titel, 1, false,
                                     [&](PrintCanvas& c) { return PrintMannschaftsaufstellung(a, d, c); });
    // A cancelled print, or one that names no printer, leaves the stored printer unchanged.
    if (!job || job->printer.isEmpty()) return;
    Disziplin disz;
    disz.Nr = d.Diszindex;
    disz.Druckername = AnsiString::FromQString(job->printer);
    // Only the Druckername member is named to Save, so the discipline's other columns are not
    // written.
    disz.Save(VereinDb, {&Disziplin::Druckername});
}
