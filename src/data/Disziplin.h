#pragma once
// One row of Disznamen: a discipline with its settings. The club database holds every column;
// the leader's table shares Nr, Bezeichnung, Saisonname, WklNr, Kampfindex, Mklindex and
// Zehntelflag, and a row read from it leaves the other fields at their zero values.
#include "data/Database.h"
#include "platform/AnsiString.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

struct Disziplin {
    int64_t Nr = 0;
    AnsiString Bezeichnung;
    AnsiString Saisonname;
    int64_t WklNr = 0;
    int64_t Kampfindex = 0;
    int64_t Mklindex = 0;
    int64_t Mschsortflag = 0;
    int64_t Mschstaerke = 0;
    int64_t AnzSerien = 0;
    int64_t Schproscheibe = 0;
    int64_t Teilergrenze = 0;
    AnsiString Druckername;
    AnsiString Ergfilepfad;
    int64_t AnzKpMeldung = 0;
    int64_t AnzKpmGrafik = 0;
    int64_t AnzKpoGrafik = 0;
    int64_t GrauwertGrafik = 0;
    int64_t ShowNameFlag = 0;
    int64_t ShowMschFlag = 0;
    int64_t ShowScheibeFlag = 0;
    int64_t Scheibentypindex = 0;
    int64_t SchussbildFlag = 0;
    int64_t Zehntelflag = 0;
    // The stored GrauwertGrafik is a whole number (the settings dialog shows 50 otherwise).
    bool GrauwertGrafikIstZahl = false;

    // A column, named by its field: &Disziplin::Druckername.
    using Spalte = std::variant<int64_t Disziplin::*, AnsiString Disziplin::*>;

    // A new discipline with the settings every discipline starts from.
    static Disziplin Neu(int64_t nr, const AnsiString& bezeichnung, const AnsiString& saisonname);

    // The row with this Nr; nullopt when there is none or the read failed.
    static std::optional<Disziplin> Load(const Database& db, int64_t nr);
    // The same, telling a failed read (false) apart from a missing row.
    static bool TryLoad(const Database& db, int64_t nr, std::optional<Disziplin>& out);
    // Every row ordered by Nr; empty when the read failed.
    static std::vector<Disziplin> LoadAll(const Database& db);
    static bool TryLoadAll(const Database& db, std::vector<Disziplin>& out);
    // The rows whose column holds this number, ordered by Nr (a NULL matches nothing).
    static std::vector<Disziplin> LoadAllWhere(const Database& db, Spalte spalte, int64_t wert);

    // A new row with every column. A failed write shows the SQL error box; false then.
    bool Insert(Database& db) const;
    // Writes the named columns into the row(s) with this Nr; the other columns keep what they hold.
    bool Save(Database& db, std::initializer_list<Spalte> spalten) const;

    // Removes the discipline with all of its line-ups, their shooters, shots and Teiler values,
    // in one transaction: all of it or nothing. Its mail settings and default line-ups stay.
    static bool Delete(Database& db, int64_t nr);
};

// A line-up with its shooters, shots and Teiler values, in one transaction; false and nothing
// deleted when a statement fails.
bool DeleteAufstellung(Database& db, int64_t tindex);
// Every line-up, and with them every shooter, shot and Teiler row, also rows left without a line-up.
bool DeleteAlleAufstellungen(Database& db);
