/*
 * Loads a table of preferences into a map, then applies single changes to the table through
 * statements prepared once. An object comes only from open, which connects, sets up and checks the
 * file and reads the rows, or returns null with a reason when a step fails. After that the caller
 * puts begin and commit around its put, remove and removeAll calls, and calls rollback when one of
 * them fails.
 */
#pragma once
// The SQLite side of the preference store: one connection and its prepared statements. Used
// by one thread at a time (the store while it opens, then its writer).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace sl {

using PreferenceValue = std::variant<std::string, int64_t>;

// Why a database could not be opened, and whether the file itself is to blame (then it is
// moved aside and a fresh one tried).
struct OpenFailure {
    std::string reason;
    bool fileAtFault = false;
};

// Extended SQLite codes keep the primary code in the low byte, hence the mask:
// SQLITE_CANTOPEN_ISDIR is 526, and 526 & 0xFF is 14, SQLITE_CANTOPEN. Other codes, such as busy
// or a full disk, do not blame the file, so it stays where it is.
inline bool isFileFault(int code) {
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

class PreferenceDatabase {
  public:
    using Values = std::map<std::string, PreferenceValue, std::less<>>;

    // Opens the file and loads every value into `values`.
    static std::unique_ptr<PreferenceDatabase> open(const std::filesystem::path& file,
                                                    Values& values, OpenFailure& failure) {
        std::unique_ptr<PreferenceDatabase> db(new PreferenceDatabase);
        int rc = sqlite3_open_v2(file.c_str(), &db->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) rc = db->setUp(failure);
        if (rc == SQLITE_OK) rc = db->load(values);
        if (rc == SQLITE_OK && failure.reason.empty()) return db;
        // setUp gives its own reason for a read-only or damaged file, and that one is kept.
        // Otherwise the text comes from the connection, which SQLite provides even after most
        // failed opens; it is null when memory ran out, and then the code's general text serves.
        if (failure.reason.empty()) {
            failure.reason = db->db_ ? sqlite3_errmsg(db->db_) : sqlite3_errstr(rc);
            failure.fileAtFault = isFileFault(rc);
        }
        // A load that fails halfway has already filled part of the map; the caller must not see
        // those rows.
        values.clear();
        return nullptr;
    }

    ~PreferenceDatabase() {
        // Statements that were never prepared are null, which sqlite3_finalize accepts, so a
        // half-opened object is cleaned up here too.
        for (sqlite3_stmt* s : {put_, remove_, removeAll_}) sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }

    std::string error() const { return sqlite3_errmsg(db_); }

    bool put(std::string_view key, const PreferenceValue& value) {
        // A statement that has been stepped must be reset before it can be bound again. Doing it
        // first also covers a previous run that failed.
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

    // One transaction around a batch of writes.
    bool begin() { return exec("BEGIN") == SQLITE_OK; }
    bool commit() { return exec("COMMIT") == SQLITE_OK; }
    void rollback() { exec("ROLLBACK"); }

    void checkpoint() {
        // A passive checkpoint does not wait for other connections. Pages it cannot copy stay in
        // the log, where reads still find them, so the result is ignored.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

  private:
    PreferenceDatabase() = default;

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int setUp(OpenFailure& failure) {
        // Set first, so the statements below also wait up to 2 seconds for another connection's
        // lock before they report busy.
        sqlite3_busy_timeout(db_, 2000);
        // A new file is set up without waiting for the disk: it holds nothing yet, and one
        // cut short while it is made fails the check below next time and is started afresh.
        int rc = exec("PRAGMA synchronous=OFF");
        if (rc == SQLITE_OK) rc = exec("PRAGMA journal_mode=WAL");
        // The value column has no declared type, so SQLite stores what was bound unchanged: the
        // text "12" stays text and the integer 12 an integer. load tells the two kinds apart by
        // this.
        if (rc == SQLITE_OK)
            rc = exec(
                "CREATE TABLE IF NOT EXISTS preferences "
                "(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
        if (rc == SQLITE_OK) rc = exec("PRAGMA synchronous=NORMAL");
        if (rc != SQLITE_OK) return rc;
        // SQLite may open a write-protected file read-only without an error, and the steps above
        // can pass when the table already exists, so this is asked outright.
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
        // Stays in place when no row comes back, and since it is not "ok", setUp treats that as
        // damage. For a damaged file the first row describes a problem.
        std::string result = "the check could not run";
        if (prepare("PRAGMA quick_check", s) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return result;
    }

    int load(Values& values) {
        sqlite3_stmt* s = nullptr;
        int rc = prepare("SELECT key, value FROM preferences", s);
        // The body sets rc back to SQLITE_OK so that the next row is fetched. SQLITE_DONE ends the
        // loop and is turned into success below; another code goes back to open.
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
                values[key] = static_cast<int64_t>(sqlite3_column_int64(s, 1));
            } else {
                // The text is fetched before its length because fetching may convert the value,
                // and the length must be that of the converted text.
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

}  // namespace sl
