#include "Teilerwertung.h"

#include "PelkAusgabeDlg.h"
#include "RmeDatei.h"
#include "app/Konfig.h"
#include "data/Database.h"

#include <algorithm>
#include <string>

std::vector<_teilersortlist> TeilerListe;

bool CompareTeilersortlist(const _teilersortlist& a, const _teilersortlist& b)
{
    for (int i = 0; i < 5; ++i)
        if (a.Teiler[i] != b.Teiler[i]) return a.Teiler[i] < b.Teiler[i];
    return false;
}

void FillTeilersortlist(const MatchSheet& sheet, const AnsiString& heimname, const AnsiString& gastname,
                        const _druck_daten& daten)
{
    TeilerListe.clear();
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
            e.Mannschaft = side == MatchSheet::Heim ? heimname : gastname;
            SqlTable t;
            if (!VereinDb.TryQuery("SELECT Teilerwert FROM Teiler WHERE Tindex = ? AND Streifennr = ? AND Gflag = 1 "
                                   "ORDER BY CAST(Teilerwert AS INTEGER);",
                                   {SqlInt(daten.Tindex), SqlText(e.Streifennr)}, t))
                continue;
            for (int i = 0; i < t.RowCount() && i < 5; ++i) e.Teiler[i] = static_cast<int32_t>(t.Int(i, 0));
            e.Gefunden = t.RowCount() > 0 ? 1 : 0;
            if (e.Gefunden) TeilerListe.push_back(e);
        }
    }
    std::stable_sort(TeilerListe.begin(), TeilerListe.end(), CompareTeilersortlist);
}

void FillTeilersortlist(const TPelkAusgabeDlg& dlg, const _druck_daten& daten)
{
    FillTeilersortlist(dlg.ErgebnisLabels, dlg.Heimname(), dlg.Gastname(), daten);
}

AnsiString TeilerwertungKopfzeile(const _druck_daten& d)
{
    return AnsiString::Format("Teilerwertung %s, %s-%s, Saison %s, Klasse %s, Durchgang %d am %s\r", d.Bezeichnung.c_str(),
                              d.Mschnameheim.c_str(), d.Mschnamegast.c_str(), Konfigdaten.Saisonname.c_str(),
                              d.Mklname.c_str(), d.Dgnr, d.Dgtermin.c_str());
}

AnsiString TeilerwertungText(const AnsiString& kopfzeile)
{
    AnsiString text = kopfzeile;
    for (const _teilersortlist& e : TeilerListe) {
        std::string wert = AnsiString::Format("%4.1f", e.Teiler[0] * 0.1).str();
        std::replace(wert.begin(), wert.end(), '.', ',');
        text += e.Name + ";" + e.Mannschaft + ";" + AnsiString(wert) + "\r";
    }
    return text;
}

AnsiString MitCsvEndung(const AnsiString& pfad)
{
    const std::string& p = pfad.str();
    if (p.size() >= 4 && p.compare(p.size() - 4, 4, ".csv") == 0) return pfad;
    return pfad + ".csv";
}

AnsiString TeilerwertungDateiname(const AnsiString& heimname, const AnsiString& gastname)
{
    return AnsiString::Format("Teilerwertung %s-%s.csv", RmeDateinamenteil(heimname).c_str(),
                              RmeDateinamenteil(gastname).c_str());
}

int WriteTeilerwertungCsv(const TPelkAusgabeDlg&, const _rmefilemachdaten& daten, const AnsiString& kopfzeile)
{
    const AnsiString text = TeilerwertungText(kopfzeile);
    if (text.IsEmpty()) return 0;
    const std::string& b = text.str();
    return WriteFileReplacing(RmePfad(MitCsvEndung(daten.Dateiname)), reinterpret_cast<const unsigned char*>(b.data()),
                              b.size());
}
