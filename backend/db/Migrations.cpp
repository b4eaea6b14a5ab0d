/*
 * Holds the schema as an ordered list of SQL steps and brings a database up to the last of them.
 * migrate reads the highest recorded version, refuses a database ahead of the list, then runs each
 * later step and records it in the same transaction, so a step and its record stand or fall
 * together. The scripts are shared by both dialects except for the {{id}} placeholder, which is
 * filled in just before a script runs.
 */
#include "backend/db/Migrations.h"

#include "platform/core/Log.h"

#include <ctime>

namespace sl::backend {
namespace {

// Times are Unix seconds (UTC); flags are 0/1 integers; money is whole units.
const char* const kInitialSchema = R"sql(
CREATE TABLE accounts (
    user_id TEXT PRIMARY KEY,
    device_id TEXT NOT NULL DEFAULT '',
    facebook_id TEXT NOT NULL DEFAULT '',
    facebook_verified INTEGER NOT NULL DEFAULT 0,
    twitter_id TEXT NOT NULL DEFAULT '',
    language_code TEXT NOT NULL DEFAULT '',
    gem_count BIGINT NOT NULL,
    key_count BIGINT NOT NULL,
    free_key_due BIGINT NOT NULL DEFAULT 0,
    is_pay_user INTEGER NOT NULL DEFAULT 0,
    daily_reward_times INTEGER NOT NULL DEFAULT 0,
    daily_reward_period BIGINT NOT NULL DEFAULT -1,
    login_reward_period BIGINT NOT NULL DEFAULT -1,
    created_at BIGINT NOT NULL,
    login_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX accounts_verified_facebook ON accounts (facebook_id)
    WHERE facebook_verified = 1;

CREATE TABLE tokens (
    token_hash TEXT PRIMARY KEY,
    user_id TEXT REFERENCES accounts (user_id),
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX tokens_expiry ON tokens (expires_at);

CREATE TABLE ledger (
    entry_id {{id}},
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    currency TEXT NOT NULL,
    action TEXT NOT NULL,
    detail TEXT NOT NULL DEFAULT '',
    amount BIGINT NOT NULL,
    balance_after BIGINT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX ledger_user ON ledger (user_id, entry_id);

CREATE TABLE paid_choices (
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    book_id INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    action_type TEXT NOT NULL,
    action_content TEXT NOT NULL,
    price INTEGER NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, book_id, chapter_id, action_content)
);

CREATE TABLE chapter_rewards (
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    book_id INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    reward TEXT NOT NULL,
    amount INTEGER NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, book_id, chapter_id, reward)
);

CREATE TABLE book_status (
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    book_id INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    chapter_index INTEGER NOT NULL DEFAULT 0,
    complete_count INTEGER NOT NULL DEFAULT 0,
    reset_count INTEGER NOT NULL DEFAULT 0,
    is_completed_chapter INTEGER NOT NULL DEFAULT 0,
    game_name TEXT NOT NULL DEFAULT '',
    game_face_id TEXT NOT NULL DEFAULT '',
    game_hair_id TEXT NOT NULL DEFAULT '',
    game_outfit_id TEXT NOT NULL DEFAULT '',
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, book_id, chapter_id)
);

CREATE TABLE book_dependencies (
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    dependency_key TEXT NOT NULL,
    dependency_value TEXT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, dependency_key)
);

CREATE TABLE receipts (
    transaction_id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    product_id TEXT NOT NULL,
    purchase_time BIGINT NOT NULL,
    created_at BIGINT NOT NULL
);
)sql";

// Refers to accounts, so it depends on step 1 having run. The primary key allows one start per
// user, book and chapter.
const char* const kChapterStarts = R"sql(
CREATE TABLE chapter_starts (
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    book_id INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    started_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, book_id, chapter_id)
);
)sql";

// 1: the chapter's own reset, 2: its book's; 0 once anything else is recorded on the chapter.
// A reset that finds its own mark is a retry whose answer was lost.
const char* const kFreshResets = R"sql(
ALTER TABLE book_status ADD COLUMN fresh_reset INTEGER NOT NULL DEFAULT 0;
)sql";

// Runs at every version check and not as a numbered step, since the steps are recorded in this
// very table; hence IF NOT EXISTS.
const char* const kMigrationTable = R"sql(
CREATE TABLE IF NOT EXISTS schema_migrations (
    version INTEGER PRIMARY KEY,
    description TEXT NOT NULL,
    applied_at BIGINT NOT NULL
)
)sql";

// Replaces in place. `from` must not be empty, because an empty text is found at every position
// and the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Versions must ascend, because migrate takes the last entry as the newest and applies the steps
// in list order. A changed script does not reach databases that have already recorded its version,
// so schema changes go into a new step at the end.
const std::vector<Migration>& schemaMigrations() {
    static const std::vector<Migration> list = {
        {1, "accounts, tokens, ledger, purchases, progress", kInitialSchema},
        {2, "chapters started since their last reset", kChapterStarts},
        {3, "resets nothing has followed yet", kFreshResets},
    };
    // The list is a function-local static, so the reference stays valid and can serve as migrate's
    // default argument.
    return list;
}

std::string migrationScript(const Migration& migration, SqlDialect dialect) {
    std::string script = migration.script;
    // The placeholder covers type and key together because SQLite accepts AUTOINCREMENT only after
    // INTEGER PRIMARY KEY. In step 1, "entry_id {{id}}" becomes "entry_id BIGSERIAL PRIMARY KEY"
    // on PostgreSQL; steps 2 and 3 have no placeholder and pass through unchanged.
    replaceAll(script, "{{id}}",
               dialect == SqlDialect::postgresql ? "BIGSERIAL PRIMARY KEY"
                                                 : "INTEGER PRIMARY KEY AUTOINCREMENT");
    return script;
}

// Not a pure read: it creates the record table when that is missing, which is why it uses a
// transaction.
Result<int> schemaVersion(Database& db) {
    int version = 0;
    Status s = db.transact([&](SqlSession& session) -> Status {
        if (auto made = session.executeScript(kMigrationTable); !made) return made;
        auto rows = session.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (!rows) return Error{rows.error()};
        // MAX over an empty table gives one row holding NULL, which COALESCE turns into 0. The
        // value is assigned, not added up, so a retried transaction leaves the right result.
        version = rows->empty() ? 0 : static_cast<int>(rows->front().integer(0));
        return success();
    });
    if (!s) return Error{s.error()};
    return version;
}

// With steps 1 to 3 and a database at version 1, step 1 is skipped and 2 and 3 are applied. If 3
// fails, 2 stays committed and the next start goes on from 3.
Status migrate(Database& db, const std::vector<Migration>& migrations) {
    auto current = schemaVersion(db);
    if (!current) return Error{current.error()};
    // An empty list counts as version 0, so it is accepted only for a database with no recorded
    // step.
    int newest = migrations.empty() ? 0 : migrations.back().version;
    if (*current > newest)
        return Error{fmt::format("the database schema is version {}, newer than this server ({})",
                                 *current, newest)};
    for (const Migration& m : migrations) {
        if (m.version <= *current) continue;
        // The work may be run again after a conflict, so it looks for the record afresh each time
        // and changes nothing outside the database.
        Status s = db.transact([&](SqlSession& session) -> Status {
            // Another server may have applied it since we looked.
            auto seen = session.query("SELECT 1 FROM schema_migrations WHERE version = $1",
                                      {std::int64_t{m.version}});
            if (!seen) return Error{seen.error()};
            // Answering success commits a transaction that changed nothing, and the loop moves on
            // to the next step.
            if (!seen->empty()) return success();
            if (auto run = session.executeScript(migrationScript(m, session.dialect())); !run)
                return run;
            // Must share the transaction with the script: CREATE TABLE and ADD COLUMN here have no
            // IF NOT EXISTS, so running an applied but unrecorded step again would fail.
            auto recorded = session.execute(
                "INSERT INTO schema_migrations (version, description, applied_at) "
                "VALUES ($1, $2, $3)",
                {std::int64_t{m.version}, m.description,
                 static_cast<std::int64_t>(std::time(nullptr))});
            if (!recorded) return Error{recorded.error()};
            return success();
        });
        // Stops at the first failure, since later steps may build on this one.
        if (!s) return Error{fmt::format("schema migration {} failed: {}", m.version, s.error())};
        logInfo("Database schema migrated to version {} ({})", m.version, m.description);
    }
    return success();
}

}  // namespace sl::backend
