/*
 * Fills the open WklDb with line-up fixtures through plain SQL. FillLineupLeaderData inserts one
 * discipline, three clubs, six shooters, four match classes with their dates, and the pairings.
 * FillLineupLangeNamen renames club kMoor and adds three shooters to it, so it must run after the
 * first.
 */
#include "LineupLeaderData.h"

#include "data/Database.h"
#include "support/Fixtures.h"

void FillLineupLeaderData()
{
    using namespace lineupdata;
    // Each statement runs without bound parameters, and any result is discarded.
    auto run = [](const char* sql) { WklDb.Exec(sql); };
    run("INSERT INTO Disznamen (Nr, Bezeichnung) VALUES (0, 'Luftgewehr');");
    run("INSERT INTO Vereine_gau (Nummer, Name) VALUES (1, 'SV Tell'), (2, 'SG Adler'), (3, 'SSV Moor');");
    // Pass number 4294967301 equals kGrossePassnr. The others (9, 10, 100, 1001, 2001) differ in
    // digit count, and 'adler, Eva' starts in lower case.
    run("INSERT INTO Schuetzen (Passnr, VrNr, Name, Gebdat) VALUES "
        "(1001, 1, 'Meier, Hans', '02.01.1980'), (10, 1, 'adler, Eva', '01.12.1990'), (100, 1, 'Zorn, Udo', '15.06.1975'), "
        "(9, 1, 'Bauer, Karl', '03.03.1970'), (2001, 2, 'Schmid, Lisa', '04.04.1985'), "
        "(4294967301, 2, 'Lang, Nummer', '05.05.1995');");
    // Class 4 reuses the name Kreisliga, but with discipline 7 and 5 matches; Gauliga has no
    // matches.
    run("INSERT INTO Mschklassen (Nr, Klname, AnzahlTermine, Disznr) VALUES "
        "(1, 'Kreisliga', 3, 0), (2, 'Bezirksliga', 2, 0), (3, 'Gauliga', 0, 0), (4, 'Kreisliga', 5, 7);");
    // Dates exist only for classes 1 and 2, one row per match: three and two.
    run("INSERT INTO Termine (Mklnr, Nr_in_klasse, Termin, Disznr) VALUES "
        "(1, 1, '05.10.2026', 0), (1, 2, '02.11.2026', 0), (1, 3, '07.12.2026', 0), "
        "(2, 1, '12.10.2026', 0), (2, 2, '09.11.2026', 0);");
    // Kreisliga match 1: three listed pairings around one with club 0.
    run("INSERT INTO Gegner (Disznr, Mklnr, Kampfnr, Heimvrnr, Heimmschnr, Gastvrnr, Gastmschnr) VALUES "
        "(0, 1, 1, 3, 2, 1, 2), (0, 1, 1, 0, 1, 2, 1), (0, 1, 1, 1, 1, 2, 1), (0, 1, 1, 2, 2, 3, 1), "
        "(0, 1, 2, 2, 1, 1, 1), (0, 1, 3, 1, 1, 3, 1), (0, 2, 1, 3, 1, 2, 2), (0, 2, 2, 2, 2, 3, 1);");
}

void FillLineupLangeNamen()
{
    using namespace lineupdata;
    // Bound parameters carry the umlauts and ß; the new name goes to club kMoor (3).
    WklDb.Exec("UPDATE Vereine_gau SET Name = ? WHERE Nummer = ?;",
               {SqlText(Ansi("Feuerschützengesellschaft Weißenbach-Oberndorf")), SqlInt(kMoor)});
    const std::pair<int64_t, const char*> schuetzen[] = {
        {kWeiss, "Weiß, Günther"},
        {kOberhuber, "Oberhuber-Lindenthal, Hans-Joachim Maximilian"},
        {kSchaefer, "Schäfer-Großmann, Anna-Katharina"},
    };
    // Each shooter joins club kMoor with the same birth date.
    for (const auto& [passnr, name] : schuetzen)
        WklDb.Exec("INSERT INTO Schuetzen (Passnr, VrNr, Name, Gebdat) VALUES (?, ?, ?, '01.01.1970');",
                   {SqlInt(passnr), SqlInt(kMoor), SqlText(Ansi(name))});
}
