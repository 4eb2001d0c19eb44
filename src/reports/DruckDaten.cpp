#include "DruckDaten.h"

#include "MannschaftZeile.h"
#include "data/Database.h"

namespace {
// RGB(v, v, v): each part is the low byte of v, as the colour macro takes it.
int32_t grau(int32_t v)
{
    const int32_t b = v & 0xFF;
    return b | (b << 8) | (b << 16);
}
}

_druck_daten GetDruckDaten(int32_t Tindex)
{
    _druck_daten d;
    const MannschaftZeile m = LoadMannschaftZeile(Tindex);
    CopyMatchIndices(d, m);
    CopyMatchTexts(d, m);
    d.Tindex = Tindex;
    d.Grauwert = 0x808080;
    const SqlTable z = VereinDb.Query("SELECT Bezeichnung, Druckername, AnzKpMeldung, AnzKpmGrafik, AnzKpoGrafik, WklNr, "
                                      "AnzSerien, Zehntelflag, GrauwertGrafik, Scheibentypindex FROM Disznamen WHERE Nr = ?;",
                                      {SqlInt(d.Diszindex)});
    if (!z.Empty()) {
        d.Bezeichnung = z.Cell(0, 0);
        d.Druckername = z.Cell(0, 1);
        d.AnzKpMeldung = static_cast<int32_t>(z.Int(0, 2));
        d.AnzKpmGrafik = static_cast<int32_t>(z.Int(0, 3));
        d.AnzKpoGrafik = static_cast<int32_t>(z.Int(0, 4));
        d.Wklnr = static_cast<int32_t>(z.Int(0, 5));
        d.AnzSerien = static_cast<int32_t>(z.Int(0, 6));
        d.Zehntelflag = static_cast<int32_t>(z.Int(0, 7));
        const double anteil = static_cast<double>(z.Int(0, 8)) * 2.55;
        d.Grauwert = grau(255 - static_cast<int32_t>(anteil));
        d.Scheibentypindex = static_cast<int32_t>(z.Int(0, 9));
    }
    return d;
}
