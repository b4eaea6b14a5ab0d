#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <fmt/format.h>
#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"

namespace sl {
namespace fs = std::filesystem;

namespace {

constexpr const char* fileName = "preferences.db";

// Why a database could not be opened, and whether the file itself is to blame (then it is
// moved aside and a fresh one tried).
struct OpenFailure {
    std::string reason;
    bool fileAtFault = false;
};

bool isFileFault(int code) {
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the database and its log files to "<name>.broken-<time>[-wal|-shm]". Returns the new
// name of the database, or an empty path when it could not be renamed.
fs::path moveAside(const fs::path& file) {
    std::string base = file.string() + ".broken-" + timestamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = fmt::format("{}-{}", base, n);
    fs::rename(file, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path part = file.string() + suffix;
        if (fs::exists(part, ec)) fs::rename(part, aside + suffix, ec);
    }
    return aside;
}

}  // namespace

// The SQLite side: one connection and its prepared statements.
class PreferenceStore::Database {
  public:
    using Values = std::map<std::string, Value, std::less<>>;

    // Opens the file and loads every value into `values`.
    static std::unique_ptr<Database> open(const fs::path& file, Values& values,
                                          OpenFailure& failure) {
        std::unique_ptr<Database> db(new Database);
        int rc = sqlite3_open_v2(file.c_str(), &db->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) rc = db->setUp(failure);
        if (rc == SQLITE_OK) rc = db->load(values);
        if (rc == SQLITE_OK && failure.reason.empty()) return db;
        if (failure.reason.empty()) {
            failure.reason = db->db_ ? sqlite3_errmsg(db->db_) : sqlite3_errstr(rc);
            failure.fileAtFault = isFileFault(rc);
        }
        values.clear();
        return nullptr;
    }

    ~Database() {
        for (sqlite3_stmt* s : {put_, remove_, removeAll_}) sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }

    std::string error() const { return sqlite3_errmsg(db_); }

    bool put(std::string_view key, const Value& value) {
        sqlite3_reset(put_);
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const auto* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(put_, 2, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(put_, 2, std::get<int64_t>(value));
        }
        return sqlite3_step(put_) == SQLITE_DONE;
    }

    bool remove(std::string_view key) {
        sqlite3_reset(remove_);
        sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        return sqlite3_step(remove_) == SQLITE_DONE;
    }

    bool removeAll() {
        sqlite3_reset(removeAll_);
        return sqlite3_step(removeAll_) == SQLITE_DONE;
    }

    void checkpoint() {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

  private:
    Database() = default;

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int setUp(OpenFailure& failure) {
        sqlite3_busy_timeout(db_, 2000);
        int rc = exec("PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = exec("PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK)
            rc = exec(
                "CREATE TABLE IF NOT EXISTS preferences "
                "(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
        if (rc != SQLITE_OK) return rc;
        if (sqlite3_db_readonly(db_, "main") == 1) {
            failure = {"the file is read-only", true};
            return SQLITE_READONLY;
        }
        if (std::string check = quickCheck(); check != "ok") {
            failure = {"damaged: " + check, true};
            return SQLITE_CORRUPT;
        }
        rc = prepare(
            "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
            put_);
        if (rc == SQLITE_OK) rc = prepare("DELETE FROM preferences WHERE key = ?1", remove_);
        if (rc == SQLITE_OK) rc = prepare("DELETE FROM preferences", removeAll_);
        return rc;
    }

    int prepare(const char* sql, sqlite3_stmt*& statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    }

    std::string quickCheck() {
        sqlite3_stmt* s = nullptr;
        std::string result = "the check could not run";
        if (prepare("PRAGMA quick_check", s) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return result;
    }

    int load(Values& values) {
        sqlite3_stmt* s = nullptr;
        int rc = prepare("SELECT key, value FROM preferences", s);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
                values[key] = static_cast<int64_t>(sqlite3_column_int64(s, 1));
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                values[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
            }
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
};

PreferenceStore::PreferenceStore(const fs::path& folder) : file_(folder / fileName) {
    open();
}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::open() {
    std::error_code ec;
    if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        logError(
            "Preferences: cannot create the folder {} ({}); values are kept in memory only "
            "for this run",
            file_.parent_path().string(), ec.message());
        return;
    }
    OpenFailure failure;
    db_ = Database::open(file_, values_, failure);
    if (db_) return;
    std::string reason = failure.reason;
    fs::path aside;
    if (failure.fileAtFault && fs::exists(file_, ec)) aside = moveAside(file_);
    if (!aside.empty()) {
        OpenFailure fresh;
        db_ = Database::open(file_, values_, fresh);
        if (db_) {
            logError(
                "Preferences: {} could not be used ({}); it was moved to {} and the game goes "
                "on with defaults",
                file_.string(), reason, aside.string());
            return;
        }
        reason +=
            "; moved to " + aside.string() + ", then a new database failed too: " + fresh.reason;
    }
    logError("Preferences: {} could not be used ({}); values are kept in memory only for this run",
             file_.string(), reason);
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    }
    return std::string(defaultValue);
}

int64_t PreferenceStore::getInt(std::string_view key, int64_t defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* number = std::get_if<int64_t>(&it->second)) return *number;
    }
    return defaultValue;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    store(key, std::string(value));
}

void PreferenceStore::setInt(std::string_view key, int64_t value) {
    store(key, value);
}

void PreferenceStore::store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    if (db_ && !db_->put(key, value)) writeFailed(fmt::format("the key {}", key));
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (db_ && !db_->remove(key)) writeFailed(fmt::format("the removal of {}", key));
}

void PreferenceStore::deleteAll() {
    values_.clear();
    if (db_ && !db_->removeAll()) writeFailed("the removal of every key");
}

void PreferenceStore::save() {
    if (db_) db_->checkpoint();
}

void PreferenceStore::writeFailed(std::string_view what) {
    logError(
        "Preferences: writing {} to {} failed ({}); values are kept in memory only from now "
        "on",
        what, file_.string(), db_->error());
    db_.reset();
}

}  // namespace sl
