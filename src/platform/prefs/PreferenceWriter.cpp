/*
 * Queues changes under a mutex for one thread to write as transactions. hand counts each change in
 * handed_; run takes the whole queue and afterwards sets committed_ to the count it had reached,
 * which is what commit waits for. A failed write sets failed_ for good: later changes are dropped
 * and waiting callers are released. Without a thread, writeHere keeps the same counts and flags on
 * the caller's side.
 */
#include "platform/prefs/PreferenceWriter.h"

#include <fmt/format.h>

#include "platform/core/portable/Threads.h"

namespace sl {

PreferenceWriter::PreferenceWriter(std::unique_ptr<PreferenceDatabase> db,
                                   std::chrono::milliseconds delay)
    : db_(std::move(db)), delay_(delay) {
    // Without threads (a browser page) each change is written as it is handed over.
    if (portable::hasThreads) thread_ = std::thread([this] { run(); });
}

PreferenceWriter::~PreferenceWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PreferenceWriter::put(std::string_view key, PreferenceValue value) {
    hand({Change::Kind::put, std::string(key), std::move(value)});
}

void PreferenceWriter::remove(std::string_view key) {
    hand({Change::Kind::remove, std::string(key), {}});
}

void PreferenceWriter::removeAll() {
    hand({Change::Kind::removeAll, {}, {}});
}

void PreferenceWriter::hand(Change change) {
    if (!thread_.joinable()) return writeHere(std::move(change));
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        // Only the first change of a batch starts the clock, so a steady stream cannot put off the
        // write: with a 20 ms delay, changes at 0 and 15 ms are both due at 20 ms.
        if (pending_.empty()) firstPending_ = std::chrono::steady_clock::now();
        pending_.push_back(std::move(change));
        ++handed_;
    }
    wake_.notify_one();
}

void PreferenceWriter::writeHere(Change change) {
    if (failed_) return;
    ++handed_;
    if (std::string problem = write({std::move(change)}); !problem.empty()) {
        failed_ = true;
        failure_ = std::move(problem);
    }
    committed_ = handed_;
}

void PreferenceWriter::checkpoint() {
    if (!thread_.joinable()) {
        if (!failed_) db_->checkpoint();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Set before commit() so that the pass which takes the pending changes also folds the log.
        checkpoint_ = true;
        hurry_ = true;
    }
    wake_.notify_one();
    commit();
}

void PreferenceWriter::commit() {
    std::unique_lock lock(mutex_);
    // With 5 committed and 7 handed over, this waits for 7. If the thread is busy with a batch up
    // to 6, hurry_ stays set and the next pass skips its delay.
    const std::uint64_t target = handed_;
    if (committed_ >= target || failed_) return;
    hurry_ = true;
    wake_.notify_one();
    written_.wait(lock, [&] { return committed_ >= target || failed_; });
}

std::optional<std::string> PreferenceWriter::takeFailure() {
    std::lock_guard lock(mutex_);
    if (!failed_ || failureTold_) return std::nullopt;
    failureTold_ = true;
    return failure_;
}

void PreferenceWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return !pending_.empty() || checkpoint_ || stopping_; });
        // While changes are pending this does not return even when stopping, so the last batch is
        // written before the destructor's join ends.
        if (pending_.empty() && !checkpoint_) return;  // stopping, nothing left
        // A moment for more changes to join the batch, unless someone waits for it.
        wake_.wait_until(lock, firstPending_ + delay_, [&] { return hurry_ || stopping_; });
        std::vector<Change> batch;
        batch.swap(pending_);
        const std::uint64_t upTo = handed_;
        const bool fold = checkpoint_;
        hurry_ = checkpoint_ = false;
        // The disk work runs unlocked, so hand does not wait for it. db_ needs no lock, as only
        // this thread uses it once it runs.
        lock.unlock();
        std::string problem = batch.empty() ? std::string() : write(batch);
        if (problem.empty() && fold) db_->checkpoint();
        lock.lock();
        if (!problem.empty()) {
            failed_ = true;
            failure_ = std::move(problem);
            // Changes queued during the failed write are dropped as well; commit() then returns
            // because of failed_, not the count.
            pending_.clear();
        }
        committed_ = upTo;
        written_.notify_all();
    }
}

std::string PreferenceWriter::write(const std::vector<Change>& batch) {
    if (!db_->begin()) return fmt::format("a transaction could not start ({})", db_->error());
    // Order matters: put a, remove all, put b must leave only b.
    for (const Change& c : batch) {
        bool ok = false;
        std::string what;
        switch (c.kind) {
            case Change::Kind::put:
                ok = db_->put(c.key, c.value);
                what = fmt::format("the key {}", c.key);
                break;
            case Change::Kind::remove:
                ok = db_->remove(c.key);
                what = fmt::format("the removal of {}", c.key);
                break;
            case Change::Kind::removeAll:
                ok = db_->removeAll();
                what = "the removal of every key";
                break;
        }
        if (!ok) {
            // The message is read before the rollback, which would replace the connection's last
            // error.
            std::string problem = fmt::format("writing {} failed ({})", what, db_->error());
            db_->rollback();
            return problem;
        }
    }
    if (!db_->commit()) {
        std::string problem = fmt::format("a commit failed ({})", db_->error());
        db_->rollback();
        return problem;
    }
    return {};
}

}  // namespace sl
