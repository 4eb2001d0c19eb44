#pragma once
// The printed team-leader list of one discipline for one club: a landscape page per class with
// the list head, the club, the class's teams with their leaders, the date and the competition
// leader. Columns are as wide as their widest entry over the whole discipline.
#include "platform/PrintCanvas.h"

#include <cstdint>

// One print job on the canvas; 1 printed, 0 the printer failed (the job is then aborted).
int PrintMannschaftsleiterListe(PrintCanvas& c, int32_t disz, int32_t verein);
// The job's title: "DAZ-Mannschaftsleiter %s" with the club's name, a blank without one.
QString MschLeiterDruckTitel(int32_t verein);
