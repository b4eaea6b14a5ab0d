#pragma once
// The storage seam of the server: one interface over SQLite and PostgreSQL. Statements are
// written once with numbered placeholders ($1, $2, ...) and always take their values as
// parameters, never spliced into the text.
#include "backend/db/SqlValue.h"
#include "platform/core/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sl::backend {

enum class SqlDialect { sqlite, postgresql };

// One connection, used by one thread at a time.
class SqlSession {
  public:
    virtual ~SqlSession() = default;
    virtual Result<SqlRows> query(std::string_view sql, const SqlParams& params = {}) = 0;
    // Runs a statement and answers how many rows it changed.
    virtual Result<std::int64_t> execute(std::string_view sql, const SqlParams& params = {}) = 0;
    // Runs statements without parameters, separated by ';' (schema scripts only).
    virtual Status executeScript(std::string_view sql) = 0;
    virtual SqlDialect dialect() const = 0;

    // " FOR UPDATE" where row locks exist; SQLite's write transaction already excludes others.
    std::string_view forUpdate() const {
        return dialect() == SqlDialect::postgresql ? " FOR UPDATE" : "";
    }
};

using SqlWork = std::function<Status(SqlSession&)>;

class Database {
  public:
    virtual ~Database() = default;
    // Runs the work in one transaction: committed when it answers success, rolled back when it
    // answers an error (the error is handed back). Conflicts between writers are retried.
    virtual Status transact(const SqlWork& work) = 0;
    // Runs work of a single statement, which commits by itself (no BEGIN/COMMIT round trips).
    virtual Status writeOne(const SqlWork& work) = 0;
    // Runs read-only work outside an explicit transaction.
    virtual Status read(const SqlWork& work) = 0;
    virtual SqlDialect dialect() const = 0;
    virtual std::string describe() const = 0;  // for the start-up log; carries no password
};

struct DatabaseOptions {
    // "postgresql://..." (or "postgres://...") for PostgreSQL; anything else is a SQLite path.
    std::string location;
    int connections = 16;          // PostgreSQL pool size; SQLite readers
    bool synchronousFull = false;  // SQLite: FULL instead of NORMAL
};

// Opens the database and brings its schema up to date.
Result<std::unique_ptr<Database>> openDatabase(const DatabaseOptions& options);

bool isPostgresLocation(std::string_view location);

}  // namespace sl::backend
