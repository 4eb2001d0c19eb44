#include "Pflege.h"

#include "Database.h"
#include "app/Intdat.h"
#include "app/Schema.h"

#include <algorithm>
#include <strings.h>

namespace {
const TableDef* vereinTabelle(const char* name)
{
    for (const auto& t : VereinTabellen())
        if (std::string(t.name) == name) return &t;
    return nullptr;
}

// Recreate a club table only when it is missing or lacks a column of the current schema.
// A schema that cannot be read (another connection holds a lock) leaves the table alone.
bool repairVereinTabelle(const char* name)
{
    const TableDef* def = vereinTabelle(name);
    std::vector<std::string> cols;
    if (!VereinDb.TableColumns(name, cols)) return true;
    bool usable = !cols.empty();
    for (const auto& c : def->columns) {
        const bool has = std::any_of(cols.begin(), cols.end(), [&](const std::string& x) {
            return strcasecmp(x.c_str(), c.first) == 0;
        });
        if (!has) usable = false;
    }
    if (usable) return true;
    VereinDb.ExecQuiet(AnsiString("DROP TABLE ") + name + ";");
    VereinDb.ExecQuiet(Intdat.CreateTableVerein[name]);
    return false;
}
}

void RecreateWklTabellen()
{
    WklDb.ExecQuiet("BEGIN TRANSACTION;");
    for (const auto& t : WklTabellen()) {
        WklDb.ExecQuiet(AnsiString("DROP TABLE ") + t.name + ";");
        WklDb.ExecQuiet(Intdat.CreateTableWkl[t.name]);
    }
    WklDb.ExecQuiet("END TRANSACTION;");
}

void RecreateVereinTabellen()
{
    VereinDb.ExecQuiet("BEGIN TRANSACTION;");
    for (const auto& t : VereinTabellen()) VereinDb.ExecQuiet(Intdat.CreateTableVerein[t.name]);
    VereinDb.ExecQuiet("END TRANSACTION;");
}

void PrepareVereinDb()
{
    RecreateVereinTabellen();
    if (VereinDb.Query("SELECT Nr FROM Disznamen;").Empty()) {
        const char* ins =
            "INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr, Kampfindex, Mklindex, Mschsortflag, Mschstaerke, "
            "AnzSerien, Schproscheibe, Teilergrenze, Druckername, Ergfilepfad, AnzKpMeldung, AnzKpmGrafik, AnzKpoGrafik, "
            "GrauwertGrafik, ShowNameFlag, ShowMschFlag, ShowScheibeFlag, Scheibentypindex, SchussbildFlag, Zehntelflag) "
            "VALUES (?, ?, ?, 0, 0, 0, 0, 4, 4, ?, 50, ' ', ' ', 2, 2, 2, 50, 1, 1, 1, ?, 0, 0);";
        VereinDb.Exec(ins, {SqlInt(0), SqlText("Luftgewehr"), SqlText("2007/2008"), SqlInt(1), SqlInt(0)});
        VereinDb.Exec(ins, {SqlInt(1), SqlText("Luftpistole"), SqlText("2007/2008"), SqlInt(5), SqlInt(3)});
    }
    if (VereinDb.Query("SELECT Nr FROM Wettkampfleiter;").Empty()) {
        VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name) VALUES (?, ?);", {SqlInt(1), SqlText("Wettkampfleiter1")});
    }
}

int CheckMschvorgabeTabelle() { return repairVereinTabelle("Mschvorgabe") ? 1 : 0; }

void CheckTeilerTabelle() { repairVereinTabelle("Teiler"); }
