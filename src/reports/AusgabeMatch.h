#pragma once
// The match the output dialog shows, as one value: everything the report file, the mail, the
// prints and the Teiler ranking take from the dialog. It holds no widget, so these units work
// without the dialog and their tests can build it by hand.
#include "MatchSheet.h"
#include "platform/AnsiString.h"

#include <cstdint>

// Folder under the working directory that receives the report files of mail and upload.
inline constexpr const char* kArchivname = "Archiv";

struct AusgabeMatch {
    int32_t Tindex = -1;        // the chosen line-up, -1 without one
    AnsiString Mschnameheim;    // the team names as shown above the sheet
    AnsiString Mschnamegast;
    MatchSheet ErgebnisLabels;  // the shooters and totals that leave the program
    AnsiString Archivname = kArchivname;
    // A match of the leader's data has a report file: the mail writes it into the archive folder
    // just now and attaches it. A match set up by hand, or none at all, is mailed without.
    bool MeldedateiAnhaengen = false;
};
