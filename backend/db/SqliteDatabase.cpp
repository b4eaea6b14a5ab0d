#include "backend/db/SqliteDatabase.h"

#include "backend/db/ConnectionPool.h"
#include "backend/db/Migrations.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cctype>
#include <mutex>
#include <unordered_map>

namespace sl::backend {
namespace {

class SqliteSession final : public SqlSession {
public:
    explicit SqliteSession(sqlite3* db) : db_(db) {}
    ~SqliteSession() override {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    Result<SqlRows> query(std::string_view sql, const SqlParams& params) override {
        auto stmt = prepare(sql, params);
        if (!stmt) return Error{stmt.error()};
        SqlRows rows;
        int rc;
        while ((rc = sqlite3_step(*stmt)) == SQLITE_ROW) rows.push_back(readRow(*stmt));
        sqlite3_reset(*stmt);
        if (rc != SQLITE_DONE) return failure("query");
        return rows;
    }

    Result<std::int64_t> execute(std::string_view sql, const SqlParams& params) override {
        auto stmt = prepare(sql, params);
        if (!stmt) return Error{stmt.error()};
        int rc;
        while ((rc = sqlite3_step(*stmt)) == SQLITE_ROW) {
        }
        sqlite3_reset(*stmt);
        if (rc != SQLITE_DONE) return failure("statement");
        return static_cast<std::int64_t>(sqlite3_changes(db_));
    }

    Status executeScript(std::string_view sql) override {
        std::string text(sql);
        char* message = nullptr;
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string error = message ? message : "unknown failure";
            sqlite3_free(message);
            return Error{"SQLite: " + error};
        }
        return success();
    }

    SqlDialect dialect() const override { return SqlDialect::sqlite; }

private:
    Error failure(std::string_view what) const {
        return Error{fmt::format("SQLite {}: {}", what, sqlite3_errmsg(db_))};
    }

    Result<sqlite3_stmt*> prepare(std::string_view sql, const SqlParams& params) {
        auto found = statements_.find(std::string(sql));
        sqlite3_stmt* stmt = nullptr;
        if (found != statements_.end()) {
            stmt = found->second;
        } else {
            std::string translated = toSqlitePlaceholders(sql);
            if (sqlite3_prepare_v3(db_, translated.c_str(), static_cast<int>(translated.size()),
                                   SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
                return failure("prepare");
            statements_.emplace(std::string(sql), stmt);
        }
        sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i) {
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

    static SqlRow readRow(sqlite3_stmt* stmt) {
        int n = sqlite3_column_count(stmt);
        std::vector<SqlValue> columns;
        columns.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL: columns.emplace_back(std::monostate{}); break;
                case SQLITE_INTEGER: columns.emplace_back(sqlite3_column_int64(stmt, c)); break;
                default: {
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    columns.emplace_back(std::string(text ? text : "",
                                                     static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
        }
        return SqlRow(std::move(columns));
    }

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

Result<std::unique_ptr<SqliteSession>> openSession(const std::string& path, bool readOnly,
                                                    bool synchronousFull) {
    sqlite3* db = nullptr;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return Error{"cannot open SQLite database " + path + ": " + message};
    }
    auto session = std::make_unique<SqliteSession>(db);
    std::string pragmas = "PRAGMA busy_timeout=5000; PRAGMA foreign_keys=ON;";
    if (!readOnly) {
        pragmas += "PRAGMA journal_mode=WAL;";
        pragmas += synchronousFull ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    }
    if (auto s = session->executeScript(pragmas); !s) return Error{s.error()};
    return session;
}

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(std::string path, std::unique_ptr<SqliteSession> writer)
        : path_(std::move(path)), writer_(std::move(writer)) {}

    void addReader(std::unique_ptr<SqliteSession> reader) { readers_.add(std::move(reader)); }

    Status transact(const SqlWork& work) override {
        std::lock_guard lock(writerMutex_);
        if (auto s = writer_->executeScript("BEGIN IMMEDIATE"); !s) return s;
        Status result = work(*writer_);
        if (result) {
            if (auto s = writer_->executeScript("COMMIT"); !s) result = s;
            else return result;
        }
        if (auto s = writer_->executeScript("ROLLBACK"); !s)
            logError("SQLite rollback failed: {}", s.error());
        return result;
    }

    Status read(const SqlWork& work) override {
        auto reader = readers_.borrow();
        return work(*reader);
    }

    SqlDialect dialect() const override { return SqlDialect::sqlite; }
    std::string describe() const override { return "SQLite " + path_; }

private:
    std::string path_;
    std::mutex writerMutex_;
    std::unique_ptr<SqliteSession> writer_;
    ConnectionPool<SqliteSession> readers_;
};

}  // namespace

std::string toSqlitePlaceholders(std::string_view sql) {
    std::string out(sql);
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    return out;
}

Result<std::unique_ptr<Database>> openSqliteDatabase(const DatabaseOptions& options) {
    auto writer = openSession(options.location, false, options.synchronousFull);
    if (!writer) return Error{writer.error()};
    auto db = std::make_unique<SqliteDatabase>(options.location, std::move(*writer));
    // The schema must exist before the read-only connections open the file.
    if (auto s = migrate(*db); !s) return Error{s.error()};
    int readers = std::max(1, options.connections);
    for (int i = 0; i < readers; ++i) {
        auto reader = openSession(options.location, true, options.synchronousFull);
        if (!reader) return Error{reader.error()};
        db->addReader(std::move(*reader));
    }
    return std::unique_ptr<Database>(std::move(db));
}

}  // namespace sl::backend
