#pragma once
// Thin RAII wrapper over one SQLite connection. Every value goes in as a bound parameter.
#include "platform/AnsiString.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

// A bound value: NULL, a whole number, a real or a text (CP1252 bytes).
using SqlValue = std::variant<std::monostate, int64_t, double, AnsiString>;

inline SqlValue SqlInt(int64_t v) { return SqlValue(v); }
inline SqlValue SqlText(const AnsiString& v) { return SqlValue(v); }

// A whole query result as text cells; NULL reads as empty text.
class SqlTable {
public:
    std::vector<AnsiString> columns;
    std::vector<std::vector<AnsiString>> rows;

    int RowCount() const { return static_cast<int>(rows.size()); }
    bool Empty() const { return rows.empty(); }
    const AnsiString& Cell(int row, int col) const;
    // A NULL or a text that is no number reads as 0.
    int64_t Int(int row, int col) const { return Cell(row, col).ToInt64(); }
    int ColumnIndex(const char* name) const;  // -1 when absent
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating a missing file). Defensive: for files from outside, whose schema is not trusted.
    bool Open(const AnsiString& path, bool defensive = false);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const AnsiString& Path() const { return m_path; }
    sqlite3* Handle() const { return m_db; }

    // A failed read yields no rows and shows nothing.
    SqlTable Query(const AnsiString& sql, std::initializer_list<SqlValue> params = {}) const;
    SqlTable Query(const AnsiString& sql, const std::vector<SqlValue>& params) const;
    // A read that tells a failure apart from an empty result.
    bool TryQuery(const AnsiString& sql, const std::vector<SqlValue>& params, SqlTable& out) const;
    // A failed write shows the SQL error box; false on failure.
    bool Exec(const AnsiString& sql, std::initializer_list<SqlValue> params = {});
    bool Exec(const AnsiString& sql, const std::vector<SqlValue>& params);
    // The same without any report (schema upkeep).
    bool ExecQuiet(const AnsiString& sql, std::initializer_list<SqlValue> params = {});
    // The engine's message of the last failure.
    AnsiString LastError() const { return m_lastError; }
    // The table's columns; false when the schema could not be read (busy, no database).
    bool TableColumns(const char* table, std::vector<std::string>& cols) const;

    // Whether the open file can serve as a database to write to. Takes the write lock for a moment
    // (waiting as long as any statement does) and checks the file's structure; changes nothing.
    enum class Befund { Bereit, NichtGeoeffnet, KeineDatenbank, Beschaedigt, Gesperrt, Schreibgeschuetzt };
    Befund Pruefen();

private:
    bool run(const AnsiString& sql, const std::vector<SqlValue>& params, bool report, SqlTable* out) const;

    sqlite3* m_db = nullptr;
    AnsiString m_path;
    mutable AnsiString m_lastError;
};

// "BEGIN TRANSACTION;" ... "END TRANSACTION;" as a scope: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Active() const { return m_active; }
    bool Commit();
    void Rollback();

private:
    Database& m_db;
    bool m_active = false;
};

extern Database VereinDb;  // club database Pelk32.db
extern Database WklDb;     // leader database Korvelhaus.db
