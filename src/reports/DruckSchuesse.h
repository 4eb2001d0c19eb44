#pragma once
// The stored shots of one lane of a match as the prints read them, and the series sums of a
// sheet row.
#include "DruckDaten.h"
#include "platform/PrintCanvas.h"

#include <functional>
#include <map>

struct DruckSchuss {
    int32_t Ringwert = 0;
    int32_t Ringwert_z = 0;
    int32_t x = 0, y = 0;
    int32_t Kflag = 0;
};

// Shot number -> shot; where a number is stored twice the first row counts.
using DruckSchussreihe = std::map<int32_t, DruckSchuss>;
DruckSchussreihe LoadDruckSchuesse(int32_t tindex, const AnsiString& streifennr);

// A row holds a shooter when its pass number, read by its leading digits, is above 0.
bool PassnrGueltig(const AnsiString& passnr);

// The number of series and the team strength every print of a match relies on.
constexpr int kMaxSerien = 6;
constexpr int kMaxMschstaerke = 15;
bool DruckbereichGueltig(const _druck_daten& d);

// The series sums of one sheet row, series k from 1: "%3.1f" of the tenths with Zehntelflag,
// else "%3d" of the whole rings. Nothing for a row without a valid pass number.
void DruckSerienSummen(const _druck_daten& d, const AnsiString& passnr, const AnsiString& streifennr,
                       const std::function<void(int k, const AnsiString& text)>& ausgabe);

// The series sums of a sheet row at y, series k in the column that begins at xSerie(k). Each sum
// ends where the widest one would end at the current size, so the digits line up; where the
// columns stand too close for that and a blank, all sums of the row take smaller letters.
void DruckeSerienSummen(PrintCanvas& c, const _druck_daten& d, const AnsiString& passnr, const AnsiString& streifennr, int y,
                        const std::function<int(int k)>& xSerie);
