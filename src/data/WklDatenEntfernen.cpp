/*
 * Removes the leader database in a fixed order: empty its tables, close it, delete the file and
 * the side files with those suffixes, then reopen a fresh file and check that no Disziplin rows
 * remain. The first failed check, in that order, sets the user message, and an empty message means
 * success.
 */
#include "WklDatenEntfernen.h"

#include "Database.h"
#include "Disziplin.h"
#include "Pflege.h"
#include "app/Intdat.h"

#include <QString>
#include <filesystem>

int EntferneWklDaten(AnsiString& grund)
{
    namespace fs = std::filesystem;
    const fs::path pfad = Intdat.WklDbPfad.str();
    grund = AnsiString();
    // Emptied first: should the file stay, it no longer holds the data.
    RecreateWklTabellen();
    WklDb.Close();
    std::error_code ec;
    fs::remove(pfad, ec);
    // Deletion is judged by the file being gone, not by remove's error code, so a file that was
    // already missing counts as deleted.
    const bool geloescht = !fs::exists(pfad);
    for (const char* rest : {"-journal", "-wal", "-shm"}) {
        std::error_code ignoriert;
        fs::remove(fs::path(pfad.string() + rest), ignoriert);
    }
    const bool offen = WklDb.Open(Intdat.WklDbPfad, true);
    std::vector<Disziplin> rest;
    // An empty result or a failed reload both count as empty, while a database that did not open
    // never does.
    const bool leer = offen && (!Disziplin::TryLoadAll(WklDb, rest) || rest.empty());
    // Paths are bytes of the file system; the message is CP1252 text.
    const AnsiString anzeige = AnsiString::FromQString(QString::fromLocal8Bit(Intdat.WklDbPfad.c_str()));
    if (!geloescht)
        grund = AnsiString::Format("Die Datei\n%s\nkonnte nicht gel\xf6scht werden.", anzeige.c_str());
    else if (!offen)
        grund = AnsiString::Format("Die Datei\n%s\nkonnte nicht neu angelegt werden.", anzeige.c_str());
    else if (!leer)
        grund = "Die Tabellen des Wettkampfleiters konnten nicht geleert werden.";
    return grund.IsEmpty() ? 1 : 0;
}
