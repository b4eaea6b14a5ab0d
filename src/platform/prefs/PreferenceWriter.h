#pragma once
// Puts the preference store's changes on disk from a thread of its own, so that setting a
// value never waits for the disk. Changes are gathered for a moment (batchDelay) and written
// in one transaction; commit() writes at once and waits. A crash loses at most that moment.
// A failed write stops all writing; the store learns it through takeFailure(). Where there
// are no threads (a browser page) each change is written when it is handed over.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PreferenceDatabase.h"

namespace sl {

class PreferenceWriter {
  public:
    static constexpr std::chrono::milliseconds batchDelay{20};

    PreferenceWriter(std::unique_ptr<PreferenceDatabase> db,
                     std::chrono::milliseconds delay = batchDelay);
    // Writes what is left, then stops.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    void put(std::string_view key, PreferenceValue value);
    void remove(std::string_view key);
    void removeAll();
    // Folds the write-ahead log into the database after the next batch.
    void checkpoint();
    // Waits until every change handed over so far is committed (or writing failed).
    void commit();
    // Why writing stopped, told once.
    std::optional<std::string> takeFailure();

  private:
    struct Change {
        enum class Kind { put, remove, removeAll } kind;
        std::string key;
        PreferenceValue value;
    };
    void hand(Change change);
    void writeHere(Change change);
    void run();
    // Empty when the batch was committed, else why not.
    std::string write(const std::vector<Change>& batch);

    std::unique_ptr<PreferenceDatabase> db_;
    std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::vector<Change> pending_;
    std::chrono::steady_clock::time_point firstPending_;
    std::uint64_t handed_ = 0, committed_ = 0;  // changes so far
    bool hurry_ = false, checkpoint_ = false, stopping_ = false;
    std::string failure_;
    bool failed_ = false, failureTold_ = false;
    std::thread thread_;  // last: it starts once the rest is ready (none without threads)
};

}  // namespace sl
