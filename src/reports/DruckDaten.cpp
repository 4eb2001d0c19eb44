/*
 * Builds the print record of a line-up from its Mannschaft row, then overlays the discipline's
 * fields when its row loads. Without that row the record keeps its defaults and a mid grey.
 */
#include "DruckDaten.h"

#include "MannschaftZeile.h"
#include "data/Database.h"
#include "data/Disziplin.h"

namespace {
// RGB(v, v, v): each part is the low byte of v, as the colour macro takes it.
int32_t grau(int32_t v)
{
    // Only the low byte counts, and it is repeated in all three colour channels.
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
    // Mid grey, which stays when the discipline cannot be loaded.
    d.Grauwert = 0x808080;
    if (const auto z = Disziplin::Load(VereinDb, d.Diszindex)) {
        d.Bezeichnung = z->Bezeichnung;
        d.Druckername = z->Druckername;
        d.AnzKpMeldung = static_cast<int32_t>(z->AnzKpMeldung);
        d.AnzKpmGrafik = static_cast<int32_t>(z->AnzKpmGrafik);
        d.AnzKpoGrafik = static_cast<int32_t>(z->AnzKpoGrafik);
        d.Wklnr = static_cast<int32_t>(z->WklNr);
        d.AnzSerien = static_cast<int32_t>(z->AnzSerien);
        d.Zehntelflag = static_cast<int32_t>(z->Zehntelflag);
        // GrauwertGrafik is scaled by 2.55, truncated toward zero and inverted. A value of 0 gives
        // 255, which is white (0xFFFFFF).
        const double anteil = static_cast<double>(z->GrauwertGrafik) * 2.55;
        d.Grauwert = grau(255 - static_cast<int32_t>(anteil));
        d.Scheibentypindex = static_cast<int32_t>(z->Scheibentypindex);
    }
    return d;
}
