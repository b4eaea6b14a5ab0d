/*
 * Serves reads from values_ and hands changes to a background writer. open fills the map from the
 * database and creates writer_; when neither the file nor a replacement can be used, writer_ stays
 * null and the map alone carries the run. The other methods reach the writer through writer(),
 * which also notices a failed write and drops it. A static list of live stores lets a new store
 * make others on the same file commit before it reads.
 */
#include "platform/prefs/PreferenceStore.h"

#include <fmt/format.h>
#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceCommits.h"
#include "platform/prefs/PreferenceDatabase.h"
#include "platform/prefs/PreferenceWriter.h"

namespace sl {
namespace fs = std::filesystem;

namespace {

constexpr const char* fileName = "preferences.db";

std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The result has 15 characters and a terminator, well within the buffer.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the database and its log files to "<name>.broken-<time>[-wal|-shm]". Returns the new
// name of the database, or an empty path when it could not be renamed.
fs::path moveAside(const fs::path& file) {
    std::string base = file.string() + ".broken-" + timestamp();
    std::string aside = base;
    std::error_code ec;
    // A name is also passed over when only its log file exists, so that an earlier log is not
    // overwritten. Two failures within one second give base, then base-2.
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = fmt::format("{}-{}", base, n);
    // The database goes first: if it cannot be renamed, nothing has moved and the caller gets an
    // empty path.
    fs::rename(file, aside, ec);
    if (ec) return {};
    // SQLite finds a log by the database's name, so one left behind would sit beside the fresh
    // database made under the old name.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path part = file.string() + suffix;
        if (fs::exists(part, ec)) fs::rename(part, aside + suffix, ec);
    }
    return aside;
}

}  // namespace

PreferenceStore::PreferenceStore(const fs::path& folder)
    : PreferenceStore(folder, PreferenceWriter::batchDelay) {}

PreferenceStore::PreferenceStore(const fs::path& folder, std::chrono::milliseconds writeDelay)
    : file_(folder / fileName), writeDelay_(writeDelay) {
    // Another store of the same file in this process puts its changes down first, so this
    // one reads them.
    for (PreferenceStore* other : liveStores())
        if (other->file_ == file_) other->commit();
    open();
    liveStores().push_back(this);
    // A store made while no engine exists keeps commits_ null and is written by its own timer,
    // commit() and destructor.
    if (Engine::exists()) Engine::current().service<PreferenceCommits>().add(*this);
}

// Leaves both lists first, so that neither keeps a pointer to a dead store. The commit then
// reports a last failure, which destroying the writer would not do.
PreferenceStore::~PreferenceStore() {
    std::erase(liveStores(), this);
    if (commits_) commits_->remove(*this);
    commit();
}

std::vector<PreferenceStore*>& PreferenceStore::liveStores() {
    // Built on first use, so it exists whenever the first store is constructed.
    static std::vector<PreferenceStore*> stores;
    return stores;
}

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
    if (auto db = PreferenceDatabase::open(file_, values_, failure)) {
        writer_ = std::make_unique<PreferenceWriter>(std::move(db), writeDelay_);
        return;
    }
    std::string reason = failure.reason;
    fs::path aside;
    // The failed open has closed its connection by now, so the file is no longer in use here when
    // it is renamed.
    if (failure.fileAtFault && fs::exists(file_, ec)) aside = moveAside(file_);
    if (!aside.empty()) {
        // One retry only, on an empty database. If it fails too, both reasons go into the single
        // error line below.
        OpenFailure fresh;
        if (auto db = PreferenceDatabase::open(file_, values_, fresh)) {
            writer_ = std::make_unique<PreferenceWriter>(std::move(db), writeDelay_);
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
    // The comparison covers the kind as well: replacing the integer 12 with the text "12" is a
    // change and is written, while setting 12 again costs nothing.
    if (it != values_.end() && it->second == value) return;
    // The writer gets a copy, because the value itself is moved into the map afterwards. The map
    // is updated even without a writer.
    if (PreferenceWriter* w = writer()) w->put(key, value);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // A key that is not in the map is not in the table either, so there is nothing to write.
    if (it == values_.end()) return;
    values_.erase(it);
    if (PreferenceWriter* w = writer()) w->remove(key);
}

void PreferenceStore::deleteAll() {
    values_.clear();
    if (PreferenceWriter* w = writer()) w->removeAll();
}

void PreferenceStore::save() {
    if (PreferenceWriter* w = writer()) w->checkpoint();
    writer();  // a failure of that last write is told now
}

void PreferenceStore::commit() {
    if (PreferenceWriter* w = writer()) w->commit();
    // The wait above ends on failure too; asking again logs it now rather than at the next change.
    writer();
}

bool PreferenceStore::persistent() const {
    return writer() != nullptr;
}

// Returns a pointer that holds only until the next call, since a call that finds a failure
// destroys the writer, which joins its thread and closes the database. values_ is left alone, so
// reads go on as before.
PreferenceWriter* PreferenceStore::writer() const {
    if (!writer_) return nullptr;
    if (std::optional<std::string> failure = writer_->takeFailure()) {
        logError("Preferences: {} in {}; values are kept in memory only from now on", *failure,
                 file_.string());
        writer_.reset();
    }
    return writer_.get();
}

}  // namespace sl
