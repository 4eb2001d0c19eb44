#pragma once
// Import of the competition leader's participant file.
#include "platform/AnsiString.h"

#include <functional>

// 1 imported, 0 not (file cannot be opened, wrong header, bad database image); nothing changes on 0.
// The one exception: a rename that fails after the commit point also gives 0, and the next start
// completes the import.
int ImportWklDaten(const AnsiString& path);

// At start, with the club database ready and before the leader database is opened: an import that
// a crash interrupted after its commit point is carried through (new leader data, club rows and
// configuration); one interrupted before it leaves no trace.
void UnterbrochenenImportAbschliessen();

// The points between the import's steps, in order; tests stop the program hard at one of them.
enum class ImportSchritt {
    BildGeprueft = 1,             // the image waits checked beside the leader database
    VereinsdatenGeschrieben,      // the club rows are changed, not yet committed
    Festgeschrieben,              // the new configuration waits beside the old one: committed
    VereinsdatenFestgeschrieben,  // the club rows are committed
    LeiterdatenErsetzt,           // the image is the leader database
};
void SetImportStepHook(std::function<void(int step)> hook);
