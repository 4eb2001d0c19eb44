/*
 * Builds the MatchView of one line-up: the match row, the discipline and both sides' shooters from
 * Ergebnisse, written into the MatchSheet's texts. With Sortflag set, each side is ordered by
 * result and only its first n shooters count. Otherwise the home and guest shooters are paired by
 * their position number Ergnr. In both layouts row n holds the separator, row n + 1 the total and
 * row n + 2 stays blank, and shooters resume at row n + 3. The sheet's cells are one flat array,
 * and an address outside it reads as kLeer and is never written. LoadMatchList builds the lines
 * that choose a match.
 */
#include "MatchSheet.h"

#include "MannschaftZeile.h"

#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"

#include <algorithm>
#include <map>

namespace {
// Kept static so that Text can return a reference for an address outside the sheet.
const AnsiString kLeer;

// Whole rings as an integer sum; tenths as a sum of the shown values in single precision.
struct Summe {
    bool zehntel = false;
    int64_t ringe = 0;
    float zehntelRinge = 0.0f;

    void Add(int64_t ergsumme, int64_t ergsummeZ)
    {
        // Tenths are stored as whole tenths and summed as float values, so 1023 adds 102.3.
        if (zehntel) zehntelRinge += static_cast<float>(ergsummeZ * 0.1);
        else ringe += ergsumme;
    }
    AnsiString Text() const
    {
        // %4.1f and %4d pad the total to at least four characters.
        return zehntel ? AnsiString::Format("%4.1f", static_cast<double>(zehntelRinge))
                       : AnsiString::Format("%4d", static_cast<int>(ringe));
    }
};

struct Schuetze {
    AnsiString passnr, name, streifen;
    int64_t ergsumme = 0, ergsummeZ = 0;
};

AnsiString ErgebnisText(bool zehntel, const Schuetze& s)
{
    return zehntel ? AnsiString::Format("%4.1f", s.ergsummeZ * 0.1) : AnsiString::Format("%4d", static_cast<int>(s.ergsumme));
}

// order is appended to the query as given; Ergnr, the last column, becomes the first of each pair.
std::vector<std::pair<int64_t, Schuetze>> LoadSchuetzen(int32_t tindex, int heimflag, const char* order)
{
    const SqlTable t = VereinDb.Query(AnsiString("SELECT Passnr, Sname, Streifennr, Ergsumme, Ergsumme_z, Ergnr FROM Ergebnisse "
                                                 "WHERE Tindex = ? AND Heimflag = ?") + order,
                                      {SqlInt(tindex), SqlInt(heimflag)});
    std::vector<std::pair<int64_t, Schuetze>> out;
    for (int i = 0; i < t.RowCount(); ++i)
        out.push_back({t.Int(i, 5), {t.Cell(i, 0), t.Cell(i, 1), t.Cell(i, 2), t.Int(i, 3), t.Int(i, 4)}});
    return out;
}

void FillRow(MatchSheet& sheet, MatchSheet::Side side, int row, const Schuetze& s, bool zehntel)
{
    sheet.SetText(side, MatchSheet::Passnr, row, s.passnr);
    sheet.SetText(side, MatchSheet::Name, row, s.name);
    sheet.SetText(side, MatchSheet::Streifennr, row, s.streifen);
    sheet.SetText(side, MatchSheet::Ergebnis, row, ErgebnisText(zehntel, s));
}

// Separator in row n, total in row n+1.
AnsiString WriteTotal(MatchSheet& sheet, MatchSheet::Side side, int n, const Summe& summe)
{
    // Row n keeps its lane text; only the pass number, name and result are replaced.
    sheet.SetText(side, MatchSheet::Passnr, n, "");
    sheet.SetText(side, MatchSheet::Name, n, "");
    sheet.SetText(side, MatchSheet::Ergebnis, n, "----------");
    const AnsiString text = summe.Text();
    sheet.SetText(side, MatchSheet::Streifennr, n + 1, "Mannschaft:");
    sheet.SetText(side, MatchSheet::Ergebnis, n + 1, text);
    return text;
}
}

const AnsiString& MatchSheet::Text(Side side, Column col, int row) const
{
    return Valid(side, col, row) ? m_cells[Index(side, col, row)] : kLeer;
}

void MatchSheet::SetText(Side side, Column col, int row, const AnsiString& text)
{
    if (Valid(side, col, row)) m_cells[Index(side, col, row)] = text;
}

void MatchSheet::Clear()
{
    for (auto& c : m_cells) c = AnsiString();
}

// With the clamped maximum of 15, the separator is row 15 and the total row 16, and shooters would
// resume at row 18, which the sheet no longer has.
int SheetStrength(int32_t mschstaerke) { return std::clamp<int32_t>(mschstaerke, 0, 15); }

MatchView LoadMatchView(int32_t tindex)
{
    MatchView v;
    v.Tindex = tindex;
    const MannschaftZeile m = LoadMannschaftZeile(tindex);
    if (m.gefunden) {
        v.gefunden = true;
        v.Diszindex = m.Diszindex;
        v.Mklindex = m.Mklindex;
        v.Mschstaerke = m.Mschstaerke;
        CopyMatchTexts(v, m);
    }
    // When the match row is missing, Diszindex is still 0 and that discipline is looked up.
    if (const auto d = Disziplin::Load(VereinDb, v.Diszindex)) {
        v.Bezeichnung = d->Bezeichnung;
        v.zehntel = d->Zehntelflag != 0;
    }

    const int n = SheetStrength(v.Mschstaerke);
    const MatchSheet::Side seiten[2] = {MatchSheet::Heim, MatchSheet::Gast};
    const int heimflag[2] = {1, 0};
    AnsiString* summenText[2] = {&v.SummeHeim, &v.SummeGast};

    if (v.Sortflag != 0) {
        v.Sortierhinweis = "Mannschaft sortiert nach den besten Ringergebnissen";
        // Results may be stored as text: order by their number, not by their characters.
        const char* order = v.zehntel ? " ORDER BY CAST(Ergsumme_z AS INTEGER) DESC;" : " ORDER BY CAST(Ergsumme AS INTEGER) DESC;";
        for (int s = 0; s < 2; ++s) {
            Summe summe{v.zehntel};
            int k = 0, r = 0;
            bool summeGeschrieben = false;
            auto summeSchreiben = [&] {
                *summenText[s] = WriteTotal(v.sheet, seiten[s], n, summe);
                summeGeschrieben = true;
                // Resuming at n + 3 leaves row n + 2 blank.
                r = n + 3;
            };
            for (const auto& [ergnr, sch] : LoadSchuetzen(tindex, heimflag[s], order)) {
                // The total is written just before the (n+1)-th shooter. With n = 4 and six
                // shooters: rows 0–3, the total in rows 4 and 5, then shooters five and six in
                // rows 7 and 8.
                if (!summeGeschrieben && k == n) summeSchreiben();
                // At most 15 shooters fit: n rows above the total and 18 − (n + 3) rows below it.
                if (r >= MatchSheet::Zeilen) break;
                FillRow(v.sheet, seiten[s], r, sch, v.zehntel);
                if (k < n) summe.Add(sch.ergsumme, sch.ergsummeZ);
                ++k;
                ++r;
            }
            // A side with fewer shooters than the strength still has its total: the report file
            // reads it from the total row, and an empty row would tell the leader 0.
            if (!summeGeschrieben) summeSchreiben();
        }
    } else {
        v.Sortierhinweis = " ";
        std::map<int64_t, Schuetze> nachPosition[2];
        for (int s = 0; s < 2; ++s)
            for (const auto& [ergnr, sch] : LoadSchuetzen(tindex, heimflag[s], " ORDER BY rowid;"))
                nachPosition[s].emplace(ergnr, sch);  // the first row of a position wins
        Summe summe[2] = {{v.zehntel}, {v.zehntel}};
        // p counts positions apart from rows, so the jump from row n to n + 3 skips no position.
        // With n = 4, positions 0–3 go to rows 0–3 and position 4 goes to row 7.
        int p = 0;
        for (int r = 0; r < MatchSheet::Zeilen;) {
            if (r == n) {
                for (int s = 0; s < 2; ++s) *summenText[s] = WriteTotal(v.sheet, seiten[s], n, summe[s]);
                r = n + 3;
                continue;
            }
            for (int s = 0; s < 2; ++s) {
                const auto it = nachPosition[s].find(p);
                // A side without this position leaves its row empty while the other side may fill
                // it.
                if (it == nachPosition[s].end()) continue;
                FillRow(v.sheet, seiten[s], r, it->second, v.zehntel);
                // Only rows above the total add to it.
                if (r < n) summe[s].Add(it->second.ergsumme, it->second.ergsummeZ);
            }
            ++p;
            ++r;
        }
    }

    v.Titel = AnsiString::Format("Rundenwettkampf %s, %s\nKlasse %s\nWettkampf Nr. %d am %s", Konfigdaten.Gauname.c_str(),
                                 v.Bezeichnung.c_str(), v.Mklname.c_str(), v.Dgnr, v.Dgtermin.c_str());
    return v;
}

std::vector<MatchListEntry> LoadMatchList()
{
    std::vector<MatchListEntry> out;
    const SqlTable m = VereinDb.Query(
        "SELECT Tindex, Diszindex, Mklname, Dgnr, Mschnameheim, Mschnamegast FROM Mannschaft ORDER BY Tindex DESC;");
    for (int i = 0; i < m.RowCount(); ++i) {
        const auto d = Disziplin::Load(VereinDb, m.Int(i, 1));
        // A line-up whose discipline row is missing gets no entry.
        if (!d) continue;
        out.push_back({static_cast<int32_t>(m.Int(i, 0)),
                       AnsiString::Format("%s %s, Klasse: %s, Durchgang Nr.%d, %s - %s", d->Bezeichnung.c_str(),
                                          d->Saisonname.c_str(), m.Cell(i, 2).c_str(), static_cast<int>(m.Int(i, 3)),
                                          m.Cell(i, 4).c_str(), m.Cell(i, 5).c_str())});
    }
    return out;
}

