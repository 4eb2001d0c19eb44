/*
 * Fills the global data object. InitIntdat builds a fresh object with fixed texts, database paths
 * under the current directory and the CREATE TABLE texts of both schemas, then replaces Intdat
 * with it in one move. ArbeitsPfad joins a file name to the working directory stored there.
 */
#include "Intdat.h"

#include "Schema.h"

#include <filesystem>

_pelk32_intdat Intdat;

void InitIntdat()
{
    // Building a local and moving it in at the end resets every field on each call, the selections
    // included.
    _pelk32_intdat d;
    std::error_code ec;
    // If the current directory cannot be read, the path is empty and both database paths stay
    // relative.
    d.Arbeitsverzeichnis = std::filesystem::current_path(ec).string();
    const char* scheiben[] = {"Luftgewehr 10er Streifen", "Luftgewehr 5er Streifen", "Luftgewehr Einzelscheibe",
                              "Luftpistole", "Zimmerstutzen", "KK 50 m", "KK 100 m"};
    // Only 7 of the 10 target type slots and 3 of the 6 machine name slots are filled; the rest
    // stay empty.
    for (int i = 0; i < 7; ++i) d.Scheibentypen[i] = scheiben[i];
    d.Maschinennamen[0] = "Disag RM II/RM III/RM IV";
    d.Maschinennamen[1] = "Rika SAG";
    d.Maschinennamen[2] = "Sam 4000";
    d.Konfigdateiname = "Pelkora.kfg";
    d.WklDateikennung = "KVHD-Daten f\xfcr Korvelhaus Version0705 von Tarvik";
    d.KonfigDateikennung = "Stammdaten f\xfcr Pelk32 Version0208 von Tarvik";
    d.WklDbPfad = (std::filesystem::path(d.Arbeitsverzeichnis.str()) / "Korvelhaus.db").string();
    d.VereinDbPfad = (std::filesystem::path(d.Arbeitsverzeichnis.str()) / "Pelk32.db").string();
    for (const auto& t : VereinTabellen()) d.CreateTableVerein[t.name] = CreateTableText(t);
    for (const auto& t : WklTabellen()) d.CreateTableWkl[t.name] = CreateTableText(t);
    d.Meldungskennung = AnsiString("DAZ-MELDUNG FUER KORVELHAUS.EXE VON TARVIKBRANDEL V0908") + MeldungskennungTag;
    d.VereinsnameVorgabe = "Mein Sch\xfctzenverein";
    d.URLGaudatenVorgabe = "http://www.schuetzenbezirk.de/download/Wendmark.daz";
    Intdat = std::move(d);
}

AnsiString ArbeitsPfad(const AnsiString& dateiname)
{
    return (std::filesystem::path(Intdat.Arbeitsverzeichnis.str()) / dateiname.str()).string();
}
