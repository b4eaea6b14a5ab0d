#pragma once
// SQLite in WAL mode: one writer connection behind a lock (SQLite allows one writer at a time
// anyway, and waiting on a mutex is far cheaper than its busy retries) and a pool of read-only
// connections that read beside the writer.
#include "backend/db/Database.h"

namespace sl::backend {

Result<std::unique_ptr<Database>> openSqliteDatabase(const DatabaseOptions& options);

// "$1" -> "?1": the statements are written in PostgreSQL's placeholder form.
std::string toSqlitePlaceholders(std::string_view sql);

}  // namespace sl::backend
