#pragma once
// Import of the competition leader's participant file.
#include "platform/AnsiString.h"

#include <functional>

// Results of ImportWklDaten.
enum : int {
    // Nothing changed: the file cannot be opened, has another header or a bad database image, or
    // an earlier import could not be finished first (then the note says why and what to do).
    ImportNichtEingelesen = 0,
    ImportEingelesen = 1,
    // Past the commit point the import counts as done, but a step failed; the next start finishes
    // it. The note says what is left and what to do.
    ImportUebernommen = 2,
};
// An import that still waits past its commit point is finished first. The note (German, for a
// message box) is empty on 0 for a file that is simply refused, and on 1.
int ImportWklDaten(const AnsiString& path, AnsiString& hinweis);
// 1 when the data were taken over (also with a step left to the next start), else 0.
int ImportWklDaten(const AnsiString& path);

// At start, with the club database ready and before the leader database is opened: an import that
// waits past its commit point (a crash or a failed step stopped it) is carried through (new leader
// data, club rows and configuration); one stopped before it leaves no trace. Where its data are damaged it is
// dropped; where a step failed it still waits (false), and its configuration is loaded. The note is
// the German text of why it could not be finished and what to do, empty when all went well.
bool UnterbrochenenImportAbschliessen(AnsiString& hinweis);

// The points between the import's steps, in order; tests stop the program hard at one of them.
enum class ImportSchritt {
    BildGeprueft = 1,             // the image waits checked beside the leader database
    VereinsdatenGeschrieben,      // the club rows are changed, not yet committed
    Festgeschrieben,              // the new configuration waits beside the old one: committed
    VereinsdatenFestgeschrieben,  // the club rows are committed
    LeiterdatenErsetzt,           // the image is the leader database
};
void SetImportStepHook(std::function<void(int step)> hook);
