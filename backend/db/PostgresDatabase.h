#pragma once
// PostgreSQL through libpq: a pool of connections, each with its own prepared statements.
#include "backend/db/Database.h"

namespace sl::backend {

Result<std::unique_ptr<Database>> openPostgresDatabase(const DatabaseOptions& options);

// The connection URL with any password replaced by "***", for logs.
std::string withoutPassword(std::string_view url);

}  // namespace sl::backend
