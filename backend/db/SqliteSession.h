#pragma once
// One SQLite connection with its prepared statements kept by SQL text.
#include "backend/db/Database.h"

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace sl::backend {

class SqliteSession final : public SqlSession {
  public:
    explicit SqliteSession(sqlite3* db) : db_(db) {}
    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    Result<SqlRows> query(std::string_view sql, const SqlParams& params) override;
    Result<std::int64_t> execute(std::string_view sql, const SqlParams& params) override;
    Status executeScript(std::string_view sql) override;
    SqlDialect dialect() const override { return SqlDialect::sqlite; }

    // False while a transaction is open; SQLite ends one by itself after some failures.
    bool autocommit() const;

  private:
    Error failure(std::string_view what) const;
    Result<sqlite3_stmt*> prepare(std::string_view sql, const SqlParams& params);

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// Opens a connection in WAL mode (read-only ones share the writer's file).
Result<std::unique_ptr<SqliteSession>> openSqliteSession(const std::string& path, bool readOnly,
                                                         bool synchronousFull);

// "$1" -> "?1": the statements are written in PostgreSQL's placeholder form.
std::string toSqlitePlaceholders(std::string_view sql);

}  // namespace sl::backend
