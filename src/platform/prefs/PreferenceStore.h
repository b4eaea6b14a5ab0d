#pragma once
// The persistent key-value preference store: text and integer values by key, in an SQLite
// database ("preferences.db", WAL) in the user data folder. Every set is its own transaction,
// so a value survives a restart and a killed process the moment the call returns.
//
//     PreferenceStore prefs(dataFolder);
//     prefs.setInt("GAME_DATA_GEM_KEY", 12);
//     int64_t gems = prefs.getInt("GAME_DATA_GEM_KEY", 0);
//
// A key holds one kind of value: reading it as the other kind gives the default. A database
// that cannot be used is logged once as an error; a broken file is renamed aside (never
// deleted) and a fresh one started; when nothing can be written the store keeps its values in
// memory for the run. Reads come from a copy in memory. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace sl {

class PreferenceStore {
  public:
    // Opens or creates the database in the folder, creating the folder when it is missing.
    explicit PreferenceStore(const std::filesystem::path& folder);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setString(std::string_view key, std::string_view value);
    int64_t getInt(std::string_view key, int64_t defaultValue = 0) const;
    void setInt(std::string_view key, int64_t value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Folds the write-ahead log into the database. Values are already durable without it.
    void save();

    // False when the values live in memory only (the database could not be opened or written).
    bool persistent() const { return db_ != nullptr; }
    // The database file, whether or not it could be used.
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<std::string, int64_t>;
    class Database;

    void open();
    void store(std::string_view key, Value value);
    // Stops writing after a failed write, with one error line.
    void writeFailed(std::string_view what);

    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace sl
