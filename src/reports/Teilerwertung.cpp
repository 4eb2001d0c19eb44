/*
 * Builds the Teiler ranking of a match and its CSV file. FillTeilersortlist reads each shooter row
 * of the match sheet, fetches up to five counting Teiler values per lane from the club database,
 * keeps only shooters with at least one, and sorts them with CompareTeilersortlist.
 * TeilerwertungText joins the header from TeilerwertungKopfzeile and one line per shooter, and
 * WriteTeilerwertungCsv writes that text through WriteFileReplacing.
 */
#include "Teilerwertung.h"

#include "AusgabeMatch.h"
#include "RmeDatei.h"
#include "app/Konfig.h"
#include "data/Database.h"

#include <algorithm>
#include <string>

bool CompareTeilersortlist(const _teilersortlist& a, const _teilersortlist& b)
{
    // Compares place by place: {25, 40, ...} comes before {25, 41, ...}; two equal arrays give
    // false both ways.
    for (int i = 0; i < 5; ++i)
        if (a.Teiler[i] != b.Teiler[i]) return a.Teiler[i] < b.Teiler[i];
    return false;
}

std::vector<_teilersortlist> FillTeilersortlist(const AusgabeMatch& match, const _druck_daten& daten)
{
    const MatchSheet& sheet = match.ErgebnisLabels;
    std::vector<_teilersortlist> liste;
    // Rows n..n+2 hold separator, total and the gap before the reserves.
    const int n = daten.Mschstaerke;
    for (int side = 0; side < MatchSheet::Seiten; ++side) {
        const auto s = MatchSheet::Side(side);
        for (int row = 0; row < MatchSheet::Zeilen; ++row) {
            if (row >= n && row <= n + 2) continue;
            _teilersortlist e;
            e.Passnr = sheet.Text(s, MatchSheet::Passnr, row).ToInt64();
            e.Name = sheet.Text(s, MatchSheet::Name, row);
            e.Streifennr = sheet.Text(s, MatchSheet::Streifennr, row);
            e.Mannschaft = side == MatchSheet::Heim ? match.Mschnameheim : match.Mschnamegast;
            SqlTable t;
            // A failed query skips only this row; the ranking goes on with the remaining rows.
            if (!VereinDb.TryQuery("SELECT Teilerwert FROM Teiler WHERE Tindex = ? AND Streifennr = ? AND Gflag = 1 "
                                   "ORDER BY CAST(Teilerwert AS INTEGER);",
                                   {SqlInt(daten.Tindex), SqlText(e.Streifennr)}, t))
                continue;
            // The query already orders the values as integers, so Teiler[0] is the smallest; a
            // sixth and any later value are dropped.
            for (int i = 0; i < t.RowCount() && i < 5; ++i) e.Teiler[i] = static_cast<int32_t>(t.Int(i, 0));
            e.Gefunden = t.RowCount() > 0 ? 1 : 0;
            // A shooter without any counting value stays out of the list.
            if (e.Gefunden) liste.push_back(e);
        }
    }
    // stable_sort keeps shooters with equal values in sheet order: home before guest, top row
    // first.
    std::stable_sort(liste.begin(), liste.end(), CompareTeilersortlist);
    return liste;
}

AnsiString TeilerwertungKopfzeile(const _druck_daten& d)
{
    return AnsiString::Format("Teilerwertung %s, %s-%s, Saison %s, Klasse %s, Durchgang %d am %s\r", d.Bezeichnung.c_str(),
                              d.Mschnameheim.c_str(), d.Mschnamegast.c_str(), Konfigdaten.Saisonname.c_str(),
                              d.Mklname.c_str(), d.Dgnr, d.Dgtermin.c_str());
}

AnsiString TeilerwertungText(const std::vector<_teilersortlist>& liste, const AnsiString& kopfzeile)
{
    AnsiString text = kopfzeile;
    for (const _teilersortlist& e : liste) {
        // Example: a stored 253 prints as "25.3" and becomes "25,3"; only the best value reaches
        // the file, and each line ends in a lone \r.
        std::string wert = AnsiString::Format("%4.1f", e.Teiler[0] * 0.1).str();
        std::replace(wert.begin(), wert.end(), '.', ',');
        text += e.Name + ";" + e.Mannschaft + ";" + AnsiString(wert) + "\r";
    }
    return text;
}

AnsiString MitCsvEndung(const AnsiString& pfad)
{
    const std::string& p = pfad.str();
    // The check is case-sensitive: "x.CSV" becomes "x.CSV.csv".
    if (p.size() >= 4 && p.compare(p.size() - 4, 4, ".csv") == 0) return pfad;
    return pfad + ".csv";
}

AnsiString TeilerwertungDateiname(const AnsiString& heimname, const AnsiString& gastname)
{
    return AnsiString::Format("Teilerwertung %s-%s.csv", RmeDateinamenteil(heimname).c_str(),
                              RmeDateinamenteil(gastname).c_str());
}

int WriteTeilerwertungCsv(const std::vector<_teilersortlist>& liste, const _rmefilemachdaten& daten,
                          const AnsiString& kopfzeile)
{
    const AnsiString text = TeilerwertungText(liste, kopfzeile);
    // The text is empty only when both the header and the list are empty; then no file is written
    // and the result is 0.
    if (text.IsEmpty()) return 0;
    const std::string& b = text.str();
    return WriteFileReplacing(RmePfad(MitCsvEndung(daten.Dateiname)), reinterpret_cast<const unsigned char*>(b.data()),
                              b.size());
}
