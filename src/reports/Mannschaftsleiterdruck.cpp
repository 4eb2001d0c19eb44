/*
 * Prints the team-leader list of one club for one discipline. PrintMannschaftsleiterListe sets up
 * a landscape page and derives the grid units u and v from the page size. It then measures the
 * column widths once, over all classes of the discipline, and prints one page per class of the
 * club. Seite carries the grid and the column positions that every drawing helper reads, so
 * Spaltenbreiten must run before the first Klassenkopf. Rows run until y passes the foot; then
 * Listenfuss closes the page and a new page repeats the class heads. Without a club or without
 * classes, only the list head is printed.
 */
#include "Mannschaftsleiterdruck.h"

#include "Mannschaftsleiter.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/Services.h"

#include <algorithm>
#include <array>

namespace {
// Cuts toward zero, so for positive offsets a fraction is dropped: with v = 20, unterKopf - 1.5 *
// v moves up by exactly 30.
int Trunc(double v) { return static_cast<int>(v); }

constexpr int kSpalten = 10;  // team, club phone, then the leader's eight fields
// The indices match those that Zellen fills.
const char* const kKoepfe[kSpalten] = {"Mannschaft", "Tel.Verein", "Mannschaftsleiter", "Strasse", "Plz",
                                       "Ort",        "Tel.Privat", "Tel.Firma/Handy",   "Fax",     "Mail"};

// u and v are the horizontal and vertical units; links and rechts are the side edges, oben the y
// of the title and fuss the y of the date; x and w are each column's start and width.
struct Seite {
    int u = 0, v = 0, links = 0, rechts = 0, oben = 0, fuss = 0;
    std::array<int, kSpalten> x{}, w{};
};

// Columns 0 and 1 hold the team's data and 2 to 9 the leader's eight values; without a leader
// those cells stay empty texts.
std::array<AnsiString, kSpalten> Zellen(const MschLeiterTeam& t, const MschLeiterZeile* leiter)
{
    std::array<AnsiString, kSpalten> z;
    z[0] = t.Name;
    z[1] = t.TelVerein;
    if (leiter)
        for (int f = 0; f < 8; ++f) z[2 + f] = leiter->Werte[f];
    return z;
}

// The text as far as it fits the width.
QString Passend(const PrintCanvas& c, const AnsiString& text, int breite)
{
    // Chops one character at a time from the end until the rest fits, so a text whose first
    // character is already too wide comes back empty.
    QString s = text.ToQString();
    while (!s.isEmpty() && c.TextWidth(s) > breite) s.chop(1);
    return s;
}

// The rule starts one unit left of the left edge.
void Regel(PrintCanvas& c, const Seite& s, int y) { c.Line(s.links - s.u, y, s.rechts, y); }

// Widths over every class of the discipline, at least as wide as the head of a column that has
// values; when they do not fit between the edges they shrink alike and their texts are cut.
void Spaltenbreiten(PrintCanvas& c, Seite& s, const std::vector<MschLeiterKlasse>& alle)
{
    // Measured at size 8, the size the heads and rows are printed in.
    c.SetFontSize(8);
    s.w.fill(0);
    for (const MschLeiterKlasse& k : alle)
        for (const MschLeiterTeam& t : k.Teams) {
            auto messen = [&](const MschLeiterZeile* l) {
                const auto z = Zellen(t, l);
                for (int i = 0; i < kSpalten; ++i) s.w[i] = std::max(s.w[i], c.TextWidth(z[i]));
            };
            // Measuring without a leader covers a team that has none, so its name and club phone
            // still set the widths.
            messen(nullptr);
            for (const MschLeiterZeile& l : t.Leiter) messen(&l);
        }
    for (int i = 0; i < kSpalten; ++i)
        if (s.w[i] > 0) s.w[i] = std::max(s.w[i], c.TextWidth(kKoepfe[i]));
    // Room from the first column's start to the right edge, less nine gaps of u; page width 1200
    // gives u 10, links 30, rechts 1170 and frei 1170 - 40 - 90 = 1040.
    const int frei = s.rechts - (s.links + s.u) - (kSpalten - 1) * s.u;
    int summe = 0;
    for (int w : s.w) summe += w;
    if (summe > frei && summe > 0)
        for (int& w : s.w) w = static_cast<int>(static_cast<int64_t>(w) * std::max(frei, 0) / summe);
    // Each column starts one unit after the end of the one before it.
    s.x[0] = s.links + s.u;
    for (int i = 1; i < kSpalten; ++i) s.x[i] = s.x[i - 1] + s.w[i - 1] + s.u;
}

int Listenkopf(PrintCanvas& c, const Seite& s, int32_t disz)
{
    // A discipline that is not found falls back to a default-built Disziplin for the title.
    const Disziplin d = Disziplin::Load(WklDb, disz).value_or(Disziplin{});
    c.SetFontSize(14);
    c.TextOut(s.links, s.oben,
              AnsiString::Format("Rundenwettkampf %s %s %s", Konfigdaten.Gauname.c_str(), d.Bezeichnung.c_str(),
                                 d.Saisonname.c_str()));
    // The y that Klassenkopf lays the club line and the rules out from.
    return s.oben + 3 * s.v;
}

void Listenfuss(PrintCanvas& c, const Seite& s, int32_t disz)
{
    const QDate heute = services::today();
    c.SetFontSize(10);
    const AnsiString datum = AnsiString::Format("%02d/%02d/%d", heute.day(), heute.month(), heute.year());
    // The date ends one unit before the right edge.
    c.TextOut(s.rechts - s.u - c.TextWidth(datum), s.fuss, datum);
    Regel(c, s, s.fuss + s.v);
    c.SetFontSize(8);
    // The competition leader's contact line sits 0.3 v below the rule under the date.
    c.TextOut(s.links, Trunc(s.fuss + s.v + 0.3 * s.v), WklZeilentext(LoadWklKontakt(disz)));
}

// List head, club line, class title and column heads; returns the y below the heads' rule + 2 v.
int Klassenkopf(PrintCanvas& c, const Seite& s, int32_t disz, const AnsiString& verein, const MschLeiterKlasse& k)
{
    const int unterKopf = Listenkopf(c, s, disz);
    c.TextOut(s.links, Trunc(unterKopf - 1.5 * s.v), "Mannschaftsleiter " + verein);
    // With oben = 3v: the club line at 4.5v in the title's size 14, a rule at 6.5v, the class
    // title at 7v, a rule at 8.2v, the heads at 9.2v over their rule at 10.2v, and the first row's
    // y returned at 12.2v.
    int y = Trunc(unterKopf + 0.5 * s.v);
    c.SetFontSize(12);
    Regel(c, s, y);
    y = Trunc(y + 0.5 * s.v);
    c.TextOut(s.links, y, AnsiString::Format("Klasse %s", k.Klname.c_str()));
    y = Trunc(y + 1.2 * s.v);
    Regel(c, s, y);
    y += 2 * s.v;
    c.SetFontSize(8);
    for (int i = 0; i < kSpalten; ++i)
        if (s.w[i] > 0) c.TextOut(s.x[i], y - s.v, Passend(c, kKoepfe[i], s.w[i]));
        else if (i == 0) c.TextOut(s.x[i], y - s.v, kKoepfe[i]);  // always there, also with no team
    Regel(c, s, y);
    return y + 2 * s.v;
}
}

QString MschLeiterDruckTitel(int32_t verein)
{
    AnsiString name = LoadVereinsname(verein);
    if (name.IsEmpty()) name = " ";
    return AnsiString::Format("DAZ-Mannschaftsleiter %s", name.c_str()).ToQString();
}

int PrintMannschaftsleiterListe(PrintCanvas& c, int32_t disz, int32_t verein)
{
    c.SetTitle(MschLeiterDruckTitel(verein));
    c.SetOrientation(PrintCanvas::Landscape);
    c.SetPenWidth(2);
    c.SetFontName("Times New Roman");
    c.SetFontSize(8);
    Seite s;
    // A 4800 × 3400 page gives u 40 and v 79.
    s.u = c.PageWidth() / 120;
    s.v = c.PageHeight() / 43;
    s.links = 3 * s.u;
    s.rechts = c.PageWidth() - 3 * s.u;
    s.oben = 3 * s.v;
    s.fuss = c.PageHeight() - 5 * s.v;
    // Measured over every class of the discipline and not only the club's, so the lists of all
    // clubs share the same columns.
    Spaltenbreiten(c, s, LoadAlleKlassen(disz));
    if (!c.BeginDoc()) return 0;

    // A club number of 0 or less loads no classes.
    const std::vector<MschLeiterKlasse> klassen = verein > 0 ? LoadVereinsKlassen(disz, verein) : std::vector<MschLeiterKlasse>{};
    if (klassen.empty()) {
        // The empty list gets its head only, no foot.
        Listenkopf(c, s, disz);
        return c.EndDoc() ? 1 : 0;
    }
    AnsiString vereinsname = LoadVereinsname(verein);
    if (vereinsname.IsEmpty()) vereinsname = " ";
    bool erste = true;
    for (const MschLeiterKlasse& k : klassen) {
        // A page that cannot be started ends the job with 0 at once.
        if (!erste && !c.NewPage()) return 0;
        erste = false;
        int y = Klassenkopf(c, s, disz, vereinsname, k);
        for (const MschLeiterTeam& t : k.Teams) {
            // Each leader of a team on a line of its own; a team without one still gets its line.
            const std::size_t zeilen = std::max<std::size_t>(1, t.Leiter.size());
            for (std::size_t li = 0; li < zeilen; ++li) {
                // A line that would reach the foot goes onto a new page under the class's heads.
                if (y > s.fuss) {
                    Listenfuss(c, s, disz);
                    if (!c.NewPage()) return 0;
                    y = Klassenkopf(c, s, disz, vereinsname, k);
                }
                // A team without a leader has only li = 0 and gets its team cells alone.
                const auto z = Zellen(t, t.Leiter.empty() ? nullptr : &t.Leiter[li]);
                for (int i = 0; i < kSpalten; ++i) {
                    // The further lines of a team leave the team and club-phone cells blank.
                    if (li > 0 && i < 2) continue;
                    const QString text = Passend(c, z[i], s.w[i]);
                    if (!text.isEmpty()) c.TextOut(s.x[i], y - s.v, text);
                }
                y += s.v;
            }
        }
        // Every class closes its last page with the foot.
        Listenfuss(c, s, disz);
    }
    return c.EndDoc() ? 1 : 0;
}
