/*
 * Wraps one SQLite connection. The SQL text is translated and prepared on first use and then
 * cached; each later call clears the old bindings, binds the new values, steps to the end and
 * resets the statement. The connection is opened without SQLite's own mutex, so a session must be
 * used by one thread at a time.
 */
#include "backend/db/SqliteSession.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cctype>

namespace sl::backend {
namespace {

// Copies every value out of the current row, because the pointers SQLite hands out stop being
// valid at the next step or reset.
SqlRow readRow(sqlite3_stmt* stmt) {
    int n = sqlite3_column_count(stmt);
    std::vector<SqlValue> columns;
    columns.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                columns.emplace_back(std::monostate{});
                break;
            case SQLITE_INTEGER:
                columns.emplace_back(sqlite3_column_int64(stmt, c));
                break;
            // Text, but also floating-point numbers and blobs: SqlValue has no type for those, so
            // they become strings.
            default: {
                // Must come before sqlite3_column_bytes: this call may convert the value, and the
                // byte count has to be that of the converted text.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                columns.emplace_back(std::string(
                    text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
            }
        }
    }
    return SqlRow(std::move(columns));
}

}  // namespace

SqliteSession::~SqliteSession() {
    // Statements go before the connection; sqlite3_close_v2 would otherwise keep it open until the
    // last of them is finalized.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

Result<SqlRows> SqliteSession::query(std::string_view sql, const SqlParams& params) {
    auto stmt = prepare(sql, params);
    if (!stmt) return Error{stmt.error()};
    SqlRows rows;
    int rc;
    while ((rc = sqlite3_step(*stmt)) == SQLITE_ROW) rows.push_back(readRow(*stmt));
    // Done on failure too: a statement left unreset would keep its read transaction open and
    // refuse new bindings on its next use. The error message is still there for failure()
    // afterwards.
    sqlite3_reset(*stmt);
    if (rc != SQLITE_DONE) return failure("query");
    return rows;
}

Result<std::int64_t> SqliteSession::execute(std::string_view sql, const SqlParams& params) {
    auto stmt = prepare(sql, params);
    if (!stmt) return Error{stmt.error()};
    int rc;
    // Rows are thrown away, but stepping must go on until SQLite reports the end, or the statement
    // would not be complete.
    while ((rc = sqlite3_step(*stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(*stmt);
    if (rc != SQLITE_DONE) return failure("statement");
    // Counts the rows of the latest INSERT, UPDATE or DELETE. After something like BEGIN it is
    // still the number of an earlier statement and has no meaning.
    return static_cast<std::int64_t>(sqlite3_changes(db_));
}

// Runs several statements separated by semicolons, without parameters and without the cache. It
// stops at the first failure; what ran before is not undone here.
Status SqliteSession::executeScript(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string error = message ? message : "unknown failure";
        sqlite3_free(message);
        return Error{"SQLite: " + error};
    }
    return success();
}

bool SqliteSession::autocommit() const {
    return sqlite3_get_autocommit(db_) != 0;
}

Error SqliteSession::failure(std::string_view what) const {
    return Error{fmt::format("SQLite {}: {}", what, sqlite3_errmsg(db_))};
}

// The returned statement stays owned by statements_, so callers reset it but must not finalize it.
Result<sqlite3_stmt*> SqliteSession::prepare(std::string_view sql, const SqlParams& params) {
    auto found = statements_.find(std::string(sql));
    sqlite3_stmt* stmt = nullptr;
    if (found != statements_.end()) {
        stmt = found->second;
    } else {
        std::string translated = toSqlitePlaceholders(sql);
        if (sqlite3_prepare_v3(db_, translated.c_str(), static_cast<int>(translated.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            return failure("prepare");
        // Stored under the text as the caller wrote it, since the lookup above uses that form. A
        // statement that failed to prepare is not kept.
        statements_.emplace(std::string(sql), stmt);
    }
    // Bindings survive a reset. Without this, a call with fewer parameters would reuse values from
    // the previous one; now the missing ones are NULL.
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1, so params[0] goes to ?1, written as $1 in the SQL. Text
        // is bound as a copy, so params need not live until the statement is stepped.
        int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (auto* n = std::get_if<std::int64_t>(&params[i]))
            rc = sqlite3_bind_int64(stmt, index, *n);
        else if (auto* s = std::get_if<std::string>(&params[i]))
            rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK) return failure("bind");
    }
    return stmt;
}

Result<std::unique_ptr<SqliteSession>> openSqliteSession(const std::string& path, bool readOnly,
                                                         bool synchronousFull) {
    sqlite3* db = nullptr;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually creates a handle even when opening fails, and the message lives in it, so
        // it is read before the close.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return Error{"cannot open SQLite database " + path + ": " + message};
    }
    auto session = std::make_unique<SqliteSession>(db);
    // Both settings apply per connection: wait up to 5 seconds for a lock instead of failing at
    // once, and enforce foreign keys, which SQLite normally leaves off.
    std::string pragmas = "PRAGMA busy_timeout=5000; PRAGMA foreign_keys=ON;";
    // The WAL mode is stored in the database file, so readers find it there, and the synchronous
    // level matters to connections that write.
    if (!readOnly) {
        pragmas += "PRAGMA journal_mode=WAL;";
        pragmas += synchronousFull ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    }
    if (auto s = session->executeScript(pragmas); !s) return Error{s.error()};
    return session;
}

// Swaps one character for another, so the length stays the same: "a = $1 AND b = $12" becomes "a =
// ?1 AND b = ?12". A $ without a digit after it stays.
std::string toSqlitePlaceholders(std::string_view sql) {
    std::string out(sql);
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    return out;
}

}  // namespace sl::backend
