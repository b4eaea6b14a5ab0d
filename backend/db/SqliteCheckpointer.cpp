/*
 * Runs a passive checkpoint after each interval until the destructor sets the stop flag and joins
 * the thread. Only then does the destructor use the same session for the truncating checkpoint, so
 * two threads never use that connection at once.
 */
#include "backend/db/SqliteCheckpointer.h"

#include "platform/core/Log.h"

namespace sl::backend {

SqliteCheckpointer::SqliteCheckpointer(std::unique_ptr<SqliteSession> session,
                                       std::chrono::milliseconds interval)
    : session_(std::move(session)), interval_(interval), thread_([this] { loop(); }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_one();
    thread_.join();
    if (auto s = session_->executeScript("PRAGMA wal_checkpoint(TRUNCATE)"); !s)
        logWarning("SQLite final checkpoint failed: {}", s.error());
}

void SqliteCheckpointer::loop() {
    bool reported = false;
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, interval_, [this] { return stopping_; })) {
        // Released during the disk work, so the destructor can set stopping_ without waiting for
        // the checkpoint to end.
        lock.unlock();
        // PASSIVE: copies what it can without waiting for readers or the writer.
        Status s = session_->executeScript("PRAGMA wal_checkpoint(PASSIVE)");
        // Logs the first failure of a streak; a success in between re-arms the warning.
        if (!s && !reported) logWarning("SQLite checkpoint failed: {}", s.error());
        reported = !s;
        lock.lock();
    }
}

}  // namespace sl::backend
