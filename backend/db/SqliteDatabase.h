#pragma once
// SQLite in WAL mode: writes go through one batching writer (SQLite allows one writer at a
// time anyway), reads through a pool of read-only connections that read beside it.
#include "backend/db/Database.h"

namespace sl::backend {

Result<std::unique_ptr<Database>> openSqliteDatabase(const DatabaseOptions& options);

}  // namespace sl::backend
