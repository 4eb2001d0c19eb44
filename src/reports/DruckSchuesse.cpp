/*
 * Reads a shooter's shots from the Schuss table, keyed by shot number, and sums them per series of
 * ten. DruckSerienSummen walks shot numbers 0 to 10·AnzSerien−1 and hands each series' sum to a
 * callback. DruckeSerienSummen first fits one font size and one room to the widest possible sum.
 * It then prints every sum at that size, at xSerie(k) plus that width.
 */
#include "DruckSchuesse.h"

#include "Druckrahmen.h"
#include "data/Database.h"
#include "platform/TextFit.h"

DruckSchussreihe LoadDruckSchuesse(int32_t tindex, const AnsiString& streifennr)
{
    DruckSchussreihe r;
    const SqlTable t = VereinDb.Query("SELECT Ergnr, Ringwert, Ringwert_z, x, y, Kflag FROM Schuss "
                                      "WHERE Tindex = ? AND Streifennr = ? ORDER BY rowid;",
                                      {SqlInt(tindex), SqlText(streifennr)});
    for (int i = 0; i < t.RowCount(); ++i) {
        const auto nr = static_cast<int32_t>(t.Int(i, 0));
        // emplace keeps the first row of a duplicate Ergnr; ordering by rowid makes that the
        // earliest stored.
        r.emplace(nr, DruckSchuss{static_cast<int32_t>(t.Int(i, 1)), static_cast<int32_t>(t.Int(i, 2)),
                                  static_cast<int32_t>(t.Int(i, 3)), static_cast<int32_t>(t.Int(i, 4)),
                                  static_cast<int32_t>(t.Int(i, 5))});
    }
    return r;
}

bool PassnrGueltig(const AnsiString& passnr) { return passnr.ToInt64() > 0; }

bool DruckbereichGueltig(const _druck_daten& d)
{
    return d.AnzSerien >= 1 && d.AnzSerien <= kMaxSerien && d.Mschstaerke >= 1 && d.Mschstaerke <= kMaxMschstaerke;
}

namespace {
AnsiString SummenText(const _druck_daten& d, int32_t ringe, float zehntel)
{
    return d.Zehntelflag ? AnsiString::Format("%3.1f", static_cast<double>(zehntel)) : AnsiString::Format("%3d", ringe);
}
}

void DruckSerienSummen(const _druck_daten& d, const AnsiString& passnr, const AnsiString& streifennr,
                       const std::function<void(int k, const AnsiString& text)>& ausgabe)
{
    if (!PassnrGueltig(passnr)) return;
    const DruckSchussreihe schuesse = LoadDruckSchuesse(d.Tindex, streifennr);
    int32_t ringe = 0;
    float zehntel = 0.0f;
    // A missing shot number adds nothing. After every tenth number, the 1-based series k gets its
    // sum and both totals restart: with AnzSerien 2, k=1 comes after e=9 and k=2 after e=19.
    for (int e = 0; e < 10 * d.AnzSerien; ++e) {
        if (const auto it = schuesse.find(e); it != schuesse.end()) {
            ringe += it->second.Ringwert;
            // Ringwert_z counts tenths, so a value of 104 adds 10.4.
            zehntel += static_cast<float>(it->second.Ringwert_z * 0.1);
        }
        if ((e + 1) % 10 == 0) {
            ausgabe((e + 1) / 10, SummenText(d, ringe, zehntel));
            ringe = 0;
            zehntel = 0.0f;
        }
    }
}

void DruckeSerienSummen(PrintCanvas& c, const _druck_daten& d, const AnsiString& passnr, const AnsiString& streifennr, int y,
                        const std::function<int(int k)>& xSerie)
{
    const int groesse = c.FontSize();
    // Ten shots make at most a three-digit sum.
    const AnsiString breiteste = SummenText(d, 100, 100.0f);
    const int breite = c.TextWidth(breiteste);
    // The distance between series columns; with a single series it is the sum's width plus a
    // blank.
    const int abstand = d.AnzSerien > 1 ? xSerie(2) - xSerie(1) : breite + c.TextWidth(" ");
    // A blank of the letters the sums end up in.
    const auto platz = [&] { return abstand - c.TextWidth(" "); };
    // FitOnCanvas leaves the canvas at the size it found. That size and its room are read next,
    // before the earlier size is restored.
    FitOnCanvas(c, breiteste.ToQString(), platz);
    const int spalte = c.FontSize();
    const int raum = platz();
    c.SetFontSize(groesse);
    DruckSerienSummen(d, passnr, streifennr,
                      [&](int k, const AnsiString& t) { TextEingepasst(c, xSerie(k) + breite, y, t, raum, true, spalte); });
}
