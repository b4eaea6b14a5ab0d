#pragma once
// The persistent key-value preference store: text and integer values by key, in an SQLite
// database ("preferences.db", WAL) in the user data folder. A value set is read back at once
// from memory and written behind by a thread of the store's own, in small batches at most
// about 20 ms later (see PreferenceWriter), so setting never waits for the disk and a killed
// process loses at most that moment. commit() writes at once; so do pausing, quitting and
// replacing the scene of the engine the store was made under, and destroying the store.
//
//     PreferenceStore prefs(dataFolder);
//     prefs.setInt("GAME_DATA_GEM_KEY", 12);
//     int64_t gems = prefs.getInt("GAME_DATA_GEM_KEY", 0);
//
// A key holds one kind of value: reading it as the other kind gives the default. A database
// that cannot be used is logged once as an error; a broken file is renamed aside (never
// deleted) and a fresh one started; when nothing can be written the store keeps its values in
// memory for the run. Reads come from a copy in memory. Main thread only (the writer is its
// own business).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sl {

class PreferenceCommits;
class PreferenceWriter;

class PreferenceStore {
  public:
    // Opens or creates the database in the folder, creating the folder when it is missing.
    explicit PreferenceStore(const std::filesystem::path& folder);
    // With another moment for changes to gather before they are written (tests).
    PreferenceStore(const std::filesystem::path& folder, std::chrono::milliseconds writeDelay);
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
    // Commits, then folds the write-ahead log into the database.
    void save();
    // Waits until every value set so far is on disk.
    void commit();

    // False when the values live in memory only (the database could not be opened or written).
    bool persistent() const;
    // The database file, whether or not it could be used.
    const std::filesystem::path& file() const { return file_; }

  private:
    friend class PreferenceCommits;
    using Value = std::variant<std::string, int64_t>;

    void open();
    void store(std::string_view key, Value value);
    static std::vector<PreferenceStore*>& liveStores();
    // The writer, or null once writing failed (said in one error line).
    PreferenceWriter* writer() const;

    std::filesystem::path file_;
    std::chrono::milliseconds writeDelay_;
    mutable std::unique_ptr<PreferenceWriter> writer_;
    std::map<std::string, Value, std::less<>> values_;
    PreferenceCommits* commits_ = nullptr;
};

}  // namespace sl
