#pragma once
// Versioned schema migrations, shared by SQLite and PostgreSQL. Each step runs once, in its
// own transaction, and is recorded in schema_migrations; a database newer than this program
// is refused rather than guessed at.
#include "backend/db/Database.h"

#include <string>
#include <vector>

namespace sl::backend {

struct Migration {
    int version;
    std::string description;
    std::string script;  // may use {{id}}: an auto-numbered primary key column type
};

const std::vector<Migration>& schemaMigrations();

// The script with the dialect's spelling filled in.
std::string migrationScript(const Migration& migration, SqlDialect dialect);

Status migrate(Database& db, const std::vector<Migration>& migrations = schemaMigrations());

// The highest applied version (0 for an empty database).
Result<int> schemaVersion(Database& db);

}  // namespace sl::backend
