/*
 * Maps the Disznamen table to Disziplin through one list that pairs column names with member
 * pointers. Reading finds each column by name and fills the whole-number or text members; Insert
 * writes every listed column, and Save writes a chosen set under the same names. Deleting a
 * discipline or line-ups removes the dependent rows in four tables inside one transaction. Load,
 * LoadAll and LoadAllWhere drop the failure that TryLoad and TryLoadAll report.
 */
#include "Disziplin.h"

#include <array>
#include <string>

namespace {

using Feld = Disziplin::Spalte;

// Feld holds either an int64_t or an AnsiString member pointer of Disziplin.
struct SpaltenDef {
    const char* name;
    Feld feld;
};

// The columns in their stored order.
const std::array<SpaltenDef, 23> kSpalten = {{
    {"Nr", &Disziplin::Nr},
    {"Bezeichnung", &Disziplin::Bezeichnung},
    {"Saisonname", &Disziplin::Saisonname},
    {"WklNr", &Disziplin::WklNr},
    {"Kampfindex", &Disziplin::Kampfindex},
    {"Mklindex", &Disziplin::Mklindex},
    {"Mschsortflag", &Disziplin::Mschsortflag},
    {"Mschstaerke", &Disziplin::Mschstaerke},
    {"AnzSerien", &Disziplin::AnzSerien},
    {"Schproscheibe", &Disziplin::Schproscheibe},
    {"Teilergrenze", &Disziplin::Teilergrenze},
    {"Druckername", &Disziplin::Druckername},
    {"Ergfilepfad", &Disziplin::Ergfilepfad},
    {"AnzKpMeldung", &Disziplin::AnzKpMeldung},
    {"AnzKpmGrafik", &Disziplin::AnzKpmGrafik},
    {"AnzKpoGrafik", &Disziplin::AnzKpoGrafik},
    {"GrauwertGrafik", &Disziplin::GrauwertGrafik},
    {"ShowNameFlag", &Disziplin::ShowNameFlag},
    {"ShowMschFlag", &Disziplin::ShowMschFlag},
    {"ShowScheibeFlag", &Disziplin::ShowScheibeFlag},
    {"Scheibentypindex", &Disziplin::Scheibentypindex},
    {"SchussbildFlag", &Disziplin::SchussbildFlag},
    {"Zehntelflag", &Disziplin::Zehntelflag},
}};

// Searches kSpalten linearly by member pointer; a member that is not listed gives nullptr.
const char* name(const Feld& f)
{
    for (const SpaltenDef& s : kSpalten)
        if (s.feld == f) return s.name;
    return nullptr;  // every whole-number and text field has its column
}

// Wraps the member's value in the SqlValue alternative of its own type, either int64_t or
// AnsiString.
SqlValue wert(const Disziplin& d, const Feld& f)
{
    return std::visit([&](auto feld) { return SqlValue(d.*feld); }, f);
}

// Columns are found by name, so both databases' tables read alike; a column the table lacks
// leaves its field as a NULL cell would.
std::vector<Disziplin> zeilen(const SqlTable& t)
{
    std::array<int, kSpalten.size()> index{};
    // Indices are looked up once per table; a missing column gives -1, and its cells read as empty
    // text.
    for (std::size_t s = 0; s < kSpalten.size(); ++s) index[s] = t.ColumnIndex(kSpalten[s].name);
    std::vector<Disziplin> out;
    for (int r = 0; r < t.RowCount(); ++r) {
        Disziplin d;
        for (std::size_t s = 0; s < kSpalten.size(); ++s) {
            const AnsiString& zelle = t.Cell(r, index[s]);
            // An empty or non-numeric cell becomes 0 for a number member and empty text for a text
            // member.
            if (const auto* zahl = std::get_if<int64_t Disziplin::*>(&kSpalten[s].feld)) d.*(*zahl) = zelle.ToInt64();
            else d.*std::get<AnsiString Disziplin::*>(kSpalten[s].feld) = zelle;
        }
        int64_t grau = 0;
        // Records separately whether parseInt64 accepts the GrauwertGrafik cell, because ToInt64
        // has already turned a non-number into 0.
        d.GrauwertGrafikIstZahl = parseInt64(t.Cell(r, t.ColumnIndex("GrauwertGrafik")).str(), grau);
        out.push_back(std::move(d));
    }
    return out;
}

// The rows of Ergebnisse, Schuss, Teiler and Mannschaft that `where` selects, inside the caller's
// transaction. Mannschaft goes last: `where` may look its line-ups up there.
bool loescheAufstellungen(Database& db, const char* where, const std::vector<SqlValue>& params)
{
    for (const char* tabelle : {"Ergebnisse", "Schuss", "Teiler", "Mannschaft"})
        if (!db.Exec(AnsiString("DELETE FROM ") + tabelle + where, params)) return false;
    return true;
}

template <typename Schritte>
bool alleOderNichts(Database& db, Schritte schritte)
{
    Transaction tr(db);
    // A failed BEGIN skips the steps. After a failed step, the guard's destructor rolls the
    // transaction back.
    return tr.Active() && schritte() && tr.Commit();  // the guard rolls back a failure
}

}  // namespace

// Defaults for a new discipline; members not set here keep what a default-constructed Disziplin
// holds.
Disziplin Disziplin::Neu(int64_t nr, const AnsiString& bezeichnung, const AnsiString& saisonname)
{
    Disziplin d;
    d.Nr = nr;
    d.Bezeichnung = bezeichnung;
    d.Saisonname = saisonname;
    d.Mschstaerke = 4;
    d.AnzSerien = 4;
    d.Schproscheibe = 1;
    d.Teilergrenze = 50;
    d.Druckername = " ";
    d.Ergfilepfad = " ";
    d.AnzKpMeldung = 2;
    d.AnzKpmGrafik = 2;
    d.AnzKpoGrafik = 2;
    d.GrauwertGrafik = 50;
    d.GrauwertGrafikIstZahl = true;
    d.ShowNameFlag = 1;
    d.ShowMschFlag = 1;
    d.ShowScheibeFlag = 1;
    return d;
}

bool Disziplin::TryLoad(const Database& db, int64_t nr, std::optional<Disziplin>& out)
{
    out.reset();
    SqlTable t;
    // A failed read returns false and no match returns true, both with out empty, so the caller
    // can tell the two apart.
    if (!db.TryQuery("SELECT * FROM Disznamen WHERE Nr = ?;", {SqlInt(nr)}, t)) return false;
    std::vector<Disziplin> d = zeilen(t);
    // Only the first matching row is kept.
    if (!d.empty()) out = std::move(d.front());
    return true;
}

std::optional<Disziplin> Disziplin::Load(const Database& db, int64_t nr)
{
    std::optional<Disziplin> d;
    TryLoad(db, nr, d);
    return d;
}

bool Disziplin::TryLoadAll(const Database& db, std::vector<Disziplin>& out)
{
    out.clear();
    SqlTable t;
    if (!db.TryQuery("SELECT * FROM Disznamen ORDER BY Nr ASC;", {}, t)) return false;
    out = zeilen(t);
    return true;
}

std::vector<Disziplin> Disziplin::LoadAll(const Database& db)
{
    std::vector<Disziplin> d;
    TryLoadAll(db, d);
    return d;
}

std::vector<Disziplin> Disziplin::LoadAllWhere(const Database& db, Spalte spalte, int64_t wert)
{
    // The column name comes from kSpalten and the value is bound; a failed read gives an empty
    // list.
    const std::string sql = std::string("SELECT * FROM Disznamen WHERE ") + name(spalte) + " = ? ORDER BY Nr ASC;";
    return zeilen(db.Query(sql, {SqlInt(wert)}));
}

bool Disziplin::Insert(Database& db) const
{
    std::string namen, platzhalter;
    std::vector<SqlValue> werte;
    for (const SpaltenDef& s : kSpalten) {
        // Column names and placeholders grow in step, one for each of the 23 entries of kSpalten,
        // in stored order.
        namen += std::string(werte.empty() ? "" : ", ") + s.name;
        platzhalter += werte.empty() ? "?" : ", ?";
        werte.push_back(wert(*this, s.feld));
    }
    return db.Exec(AnsiString("INSERT INTO Disznamen (" + namen + ") VALUES (" + platzhalter + ");"), werte);
}

bool Disziplin::Save(Database& db, std::initializer_list<Spalte> spalten) const
{
    // An empty list writes nothing and reports success.
    if (spalten.size() == 0) return true;
    std::string satz;
    std::vector<SqlValue> werte;
    for (Spalte s : spalten) {
        satz += std::string(werte.empty() ? "" : ", ") + name(s) + " = ?";
        werte.push_back(wert(*this, s));
    }
    // Nr binds last, so it fills the WHERE placeholder after the SET placeholders.
    werte.push_back(SqlInt(Nr));
    return db.Exec(AnsiString("UPDATE Disznamen SET " + satz + " WHERE Nr = ?;"), werte);
}

bool Disziplin::Delete(Database& db, int64_t nr)
{
    return alleOderNichts(db, [&] {
        // Line-ups are chosen through Mannschaft by Diszindex before the discipline row is
        // removed, all in one transaction.
        return loescheAufstellungen(db, " WHERE Tindex IN (SELECT Tindex FROM Mannschaft WHERE Diszindex = ?);",
                                    {SqlInt(nr)}) &&
               db.Exec("DELETE FROM Disznamen WHERE Nr = ?;", {SqlInt(nr)});
    });
}

bool DeleteAufstellung(Database& db, int64_t tindex)
{
    return alleOderNichts(db, [&] { return loescheAufstellungen(db, " WHERE Tindex = ?;", {SqlInt(tindex)}); });
}

bool DeleteAlleAufstellungen(Database& db)
{
    // The bare ";" clause deletes every row of all four tables.
    return alleOderNichts(db, [&] { return loescheAufstellungen(db, ";", {}); });
}
