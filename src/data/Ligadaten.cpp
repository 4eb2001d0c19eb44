/*
 * Builds team names from the leader database's club table and derives the day numbers that date an
 * import. CheckWklDatenAlter compares today's number with the Importtag stored in the
 * configuration.
 */
#include "Ligadaten.h"

#include "Database.h"
#include "app/Konfig.h"
#include "platform/Services.h"

AnsiString GetMannschaftsname(int32_t vereinsnummer, int32_t mannschaftsnummer)
{
    static const char* const roemisch[] = {"I",   "II",   "III",   "IV",  "V",  "VI",  "VII",
                                           "VIII", "IX", "X",     "XI",  "XII", "XIII", "XIV",
                                           "XV",  "XVI",  "XVII", "XVIII", "XIX", "XX"};
    const SqlTable t = WklDb.Query("SELECT Name FROM Vereine_gau WHERE Nummer = ?;", {SqlInt(vereinsnummer)});
    if (t.Empty()) return AnsiString();
    // A number below 1 appends a second blank, and one above 20 appends nothing, so both names end
    // in a blank.
    const char* ziffer = mannschaftsnummer < 1 ? " " : mannschaftsnummer <= 20 ? roemisch[mannschaftsnummer - 1] : "";
    std::string s = t.Cell(0, 0).str() + " " + ziffer;
    if (s.size() > 199) s.resize(199);
    return AnsiString(std::move(s));
}

int32_t GetTageVorMonat(int32_t monat)
{
    static const int32_t tage[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return monat >= 1 && monat <= 12 ? tage[monat - 1] : 0;
}

// Example: 5 March 2024 gives 24 * 365 + 59 + 5 = 8824.
int32_t GetTagesnummer(const QDate& d) { return (d.year() % 100) * 365 + GetTageVorMonat(d.month()) + d.day(); }

int32_t GetTagesnummer() { return GetTagesnummer(services::today()); }

bool CheckWklDatenAlter() { return GetTagesnummer() - Konfigdaten.Importtag >= 5; }
