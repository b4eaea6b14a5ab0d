/*
 * Picks the database backend by the location's prefix; the match is case-sensitive, so an
 * upper-case scheme would be opened as a SQLite path.
 */
#include "backend/db/Database.h"

#include "backend/db/PostgresDatabase.h"
#include "backend/db/SqliteDatabase.h"

namespace sl::backend {

bool isPostgresLocation(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

Result<std::unique_ptr<Database>> openDatabase(const DatabaseOptions& options) {
    if (isPostgresLocation(options.location)) return openPostgresDatabase(options);
    return openSqliteDatabase(options);
}

}  // namespace sl::backend
