#include "Pflege.h"

#include "Database.h"
#include "Disziplin.h"
#include "app/Intdat.h"
#include "app/Schema.h"

#include <algorithm>
#include <strings.h>

namespace {
// The default competition leader's Nr; the default disciplines name him in WklNr, so that he is in
// charge of them.
constexpr int64_t kVorgabeLeiter = 1;

const TableDef* vereinTabelle(const char* name)
{
    for (const auto& t : VereinTabellen())
        if (std::string(t.name) == name) return &t;
    return nullptr;
}

// A missing club table is created; one that lacks columns of the current schema gets them added,
// so its rows stay. A schema that cannot be read (another connection holds a lock) leaves it alone.
bool repairVereinTabelle(const char* name)
{
    const TableDef* def = vereinTabelle(name);
    std::vector<std::string> cols;
    if (!VereinDb.TableColumns(name, cols)) return true;
    if (cols.empty()) {
        VereinDb.ExecQuiet(Intdat.CreateTableVerein[name]);
        return false;
    }
    bool vollstaendig = true;
    for (const auto& c : def->columns) {
        const bool has = std::any_of(cols.begin(), cols.end(), [&](const std::string& x) {
            return strcasecmp(x.c_str(), c.first) == 0;
        });
        if (has) continue;
        VereinDb.ExecQuiet(AnsiString("ALTER TABLE ") + name + " ADD COLUMN " + c.first + " " + c.second + ";");
        vollstaendig = false;
    }
    return vollstaendig;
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
    // Only what is missing: a database that another program holds locked (its schema cannot be read)
    // is left alone instead of waiting for the lock once per table.
    SqlTable da;
    if (!VereinDb.TryQuery("SELECT name FROM sqlite_master WHERE type = 'table';", {}, da)) return;
    VereinDb.ExecQuiet("BEGIN TRANSACTION;");
    for (const auto& t : VereinTabellen()) {
        const bool vorhanden = std::any_of(da.rows.begin(), da.rows.end(),
                                           [&](const auto& r) { return strcasecmp(r[0].c_str(), t.name) == 0; });
        if (!vorhanden) VereinDb.ExecQuiet(Intdat.CreateTableVerein[t.name]);
    }
    VereinDb.ExecQuiet("END TRANSACTION;");
}

void PrepareVereinDb()
{
    // Default rows only where the table was read and holds none; a failed read (locked) is no empty table.
    auto ohneZeilen = [](const char* sql) {
        SqlTable t;
        return VereinDb.TryQuery(sql, {}, t) && t.Empty();
    };
    RecreateVereinTabellen();
    std::vector<Disziplin> disziplinen;
    if (Disziplin::TryLoadAll(VereinDb, disziplinen) && disziplinen.empty()) {
        Disziplin lg = Disziplin::Neu(0, "Luftgewehr", "2007/2008");
        lg.WklNr = kVorgabeLeiter;
        lg.Insert(VereinDb);
        Disziplin lp = Disziplin::Neu(1, "Luftpistole", "2007/2008");
        lp.WklNr = kVorgabeLeiter;
        lp.Schproscheibe = 5;
        lp.Scheibentypindex = 3;
        lp.Insert(VereinDb);
    }
    if (ohneZeilen("SELECT Nr FROM Wettkampfleiter;")) {
        VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name) VALUES (?, ?);", {SqlInt(kVorgabeLeiter), SqlText("Wettkampfleiter1")});
    }
}

int CheckMschvorgabeTabelle() { return repairVereinTabelle("Mschvorgabe") ? 1 : 0; }

void CheckTeilerTabelle() { repairVereinTabelle("Teiler"); }
