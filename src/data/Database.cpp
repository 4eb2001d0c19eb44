/*
 * Wraps one SQLite connection. Open sets a busy handler and optional defensive settings. Every
 * statement passes through run, which prepares it, binds parameters by position, steps to the end
 * and collects the cells as text. Query, TryQuery, Exec and ExecQuiet differ only in whether a
 * failure is shown and whether rows are kept. Pruefen probes the file under a short write lock,
 * and Transaction ties BEGIN and END to a scope through Exec; m_lastError holds the engine's
 * message of the latest failure.
 */
#include "Database.h"

#include "platform/MessageBox.h"
#include "platform/Termination.h"

#include <sqlite3.h>

#include <cstring>

Database VereinDb;
Database WklDb;

namespace {
// Cell returns a reference to this for any position out of range, so callers get empty text
// without a copy.
const AnsiString kEmpty;

// Waits up to 2 s for a lock held by another connection, but not once the program is asked to end.
int aufSperreWarten(void*, int versuche)
{
    // Returning 0 ends the waiting and the statement fails as busy; returning 1 makes the engine
    // retry after the 10 ms sleep.
    if (TerminationRequested() || versuche >= 200) return 0;
    sqlite3_sleep(10);
    return 1;
}
}

const AnsiString& SqlTable::Cell(int row, int col) const
{
    // A -1 from ColumnIndex lands here, so a missing column reads as empty text.
    if (row < 0 || row >= RowCount() || col < 0 || col >= static_cast<int>(columns.size())) return kEmpty;
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

int SqlTable::ColumnIndex(const char* name) const
{
    // Matches names case-insensitively and returns the first match.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (sqlite3_stricmp(columns[i].c_str(), name) == 0) return static_cast<int>(i);
    return -1;
}

Database::~Database() { Close(); }

bool Database::Open(const AnsiString& path, bool defensive)
{
    // Reopening closes the old connection first; m_path is set even when the open then fails.
    Close();
    m_path = path;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still hand back a handle that carries the message, and it must be
        // closed as well; a null handle means memory ran out.
        m_lastError = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    sqlite3_busy_handler(m_db, aufSperreWarten, nullptr);
    if (defensive) {
        // Defensive settings forbid writes that can corrupt the file, treat schema functions as
        // untrusted, and switch off triggers and views, so triggers and views stored in a foreign
        // file are not run.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }
    return true;
}

void Database::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Database::run(const AnsiString& sql, const std::vector<SqlValue>& params, bool report, SqlTable* out) const
{
    auto fail = [&](const char* msg) {
        m_lastError = msg;
        if (report) ShowSqlError(sql, m_lastError);
        return false;
    };
    if (!m_db) return fail("Datenbank nicht ge\xf6" "ffnet");
    sqlite3_stmt* st = nullptr;
    // Only the first statement in sql is prepared and run.
    if (sqlite3_prepare_v2(m_db, sql.c_str(), sql.Length(), &st, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errmsg(m_db));
    }
    // The guard finalizes the statement on every return after a successful prepare.
    struct Fin { sqlite3_stmt* s; ~Fin() { sqlite3_finalize(s); } } fin{st};
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int idx = static_cast<int>(i) + 1;
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v)) rc = sqlite3_bind_null(st, idx);
        else if (auto* n = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(st, idx, *n);
        else if (auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(st, idx, *d);
        else {
            const AnsiString& t = std::get<AnsiString>(v);
            // SQLITE_TRANSIENT makes the engine copy the text, so t need not outlive the
            // statement.
            rc = sqlite3_bind_text(st, idx, t.c_str(), t.Length(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) return fail(sqlite3_errmsg(m_db));
    }
    SqlTable table;
    const int ncol = sqlite3_column_count(st);
    if (out)
        for (int c = 0; c < ncol; ++c) {
            const char* n = sqlite3_column_name(st, c);
            table.columns.emplace_back(n ? n : "");
        }
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(m_db));
        // Without out, rows are stepped through only for their effects and then dropped.
        if (!out) continue;
        std::vector<AnsiString> row;
        row.reserve(static_cast<std::size_t>(ncol));
        for (int c = 0; c < ncol; ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            // A NULL cell gives a null pointer and becomes empty text. Bytes are taken by length,
            // so embedded zero bytes are kept.
            row.emplace_back(t ? AnsiString(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : AnsiString());
        }
        table.rows.push_back(std::move(row));
    }
    // out changes only on success; after a failure the caller's table keeps what it held before.
    if (out) *out = std::move(table);
    return true;
}

SqlTable Database::Query(const AnsiString& sql, std::initializer_list<SqlValue> params) const
{
    return Query(sql, std::vector<SqlValue>(params));
}

SqlTable Database::Query(const AnsiString& sql, const std::vector<SqlValue>& params) const
{
    SqlTable t;
    if (!run(sql, params, false, &t)) return SqlTable{};
    return t;
}

bool Database::Exec(const AnsiString& sql, std::initializer_list<SqlValue> params)
{
    return run(sql, std::vector<SqlValue>(params), true, nullptr);
}

bool Database::Exec(const AnsiString& sql, const std::vector<SqlValue>& params) { return run(sql, params, true, nullptr); }

bool Database::ExecQuiet(const AnsiString& sql, std::initializer_list<SqlValue> params)
{
    return run(sql, std::vector<SqlValue>(params), false, nullptr);
}

bool Database::TryQuery(const AnsiString& sql, const std::vector<SqlValue>& params, SqlTable& out) const
{
    return run(sql, params, false, &out);
}

bool Database::TableColumns(const char* table, std::vector<std::string>& cols) const
{
    cols.clear();
    SqlTable t;
    if (!TryQuery("SELECT name FROM pragma_table_info(?);", {SqlText(table)}, t)) return false;
    for (const auto& r : t.rows) cols.push_back(r[0].str());
    return true;
}

Database::Befund Database::Pruefen()
{
    if (!m_db) return Befund::NichtGeoeffnet;
    auto befund = [](int rc) {
        // Extended result codes are masked to their primary code, so every BUSY or LOCKED variant
        // counts as Gesperrt.
        switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Befund::Gesperrt;
        case SQLITE_NOTADB: return Befund::KeineDatenbank;
        case SQLITE_CORRUPT: return Befund::Beschaedigt;
        default: return Befund::NichtGeoeffnet;
        }
    };
    // The write lock first: a file that another program is writing is not read half-way.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return befund(rc);
    Befund b = Befund::Bereit;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check;", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            // Any row other than "ok" marks the file as damaged.
            if (!t || std::strcmp(reinterpret_cast<const char*>(t), "ok") != 0) b = Befund::Beschaedigt;
        }
        // A step error counts only when no damage was found before it.
        if (rc != SQLITE_DONE && b == Befund::Bereit) b = befund(rc);
    } else {
        b = befund(rc);
    }
    sqlite3_finalize(st);
    // The lock is always released, so Pruefen leaves no open transaction behind.
    sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    // The engine opens a file without write access read-only, and every later write would fail.
    if (b == Befund::Bereit && sqlite3_db_readonly(m_db, "main") == 1) b = Befund::Schreibgeschuetzt;
    return b;
}

// m_active follows the outcome of BEGIN; a failed begin shows the error box through Exec.
Transaction::Transaction(Database& db) : m_db(db) { m_active = m_db.Exec("BEGIN TRANSACTION;"); }

Transaction::~Transaction()
{
    if (m_active) Rollback();
}

bool Transaction::Commit()
{
    if (!m_active) return false;
    if (!m_db.Exec("END TRANSACTION;")) {
        // A failed commit rolls back at once, so the object is never left active after Commit.
        Rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::Rollback()
{
    if (!m_active) return;
    // Runs quietly because it also runs from the destructor and after a failure that was already
    // reported.
    m_db.ExecQuiet("ROLLBACK;");
    m_active = false;
}
