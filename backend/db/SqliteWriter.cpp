/*
 * Callers queue a job that lives on their own stack and sleep until it is marked done. The writer
 * thread takes up to 128 waiting jobs, runs them inside one transaction and wakes the callers
 * after the commit. Results are written without the lock; a caller reads its own only after seeing
 * done, which is set under the mutex.
 */
#include "backend/db/SqliteWriter.h"

#include "platform/core/Log.h"

namespace sl::backend {
namespace {

Status statement(SqliteSession& session, std::string_view sql) {
    auto done = session.execute(sql, {});
    if (!done) return Error{done.error()};
    return success();
}

// For the clean-up steps after a failure: a failure here is only worth a log line.
void cleanUp(SqliteSession& session, std::string_view sql) {
    if (Status s = statement(session, sql); !s) logError("SQLite {} failed: {}", sql, s.error());
}

}  // namespace

SqliteWriter::SqliteWriter(std::unique_ptr<SqliteSession> session)
    : session_(std::move(session)), thread_([this] { loop(); }) {}

SqliteWriter::~SqliteWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

Status SqliteWriter::run(const SqlWork& work) {
    Job job{&work};
    std::unique_lock lock(mutex_);
    queue_.push_back(&job);
    wake_.notify_one();
    // Blocks until the writer thread has finished the batch, so calling run from inside a work
    // would wait for itself forever.
    finished_.wait(lock, [&] { return job.done; });
    return job.result;
}

void SqliteWriter::loop() {
    std::vector<Job*> batch;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            while (!queue_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        runBatch(batch);
        {
            std::lock_guard lock(mutex_);
            // Once the lock is released, a caller may return and its job is gone; the pointers in
            // batch must not be followed after this.
            for (Job* job : batch) job->done = true;
        }
        // All callers share one condition variable and each checks its own flag, so waking just
        // one could wake the wrong one.
        finished_.notify_all();
        batch.clear();
    }
}

// With works A, B and C where B fails, B is rolled back to its savepoint, and A and C are
// committed together.
void SqliteWriter::runBatch(std::vector<Job*>& batch) {
    SqliteSession& s = *session_;
    std::vector<Job*> applied;  // in the open transaction, waiting for its commit
    bool open = false;
    for (Job* job : batch) {
        // True for the first job and again after a lost transaction, so the rest of the batch
        // still gets its turn. IMMEDIATE takes the write lock now instead of in the middle of a
        // work.
        if (!open) {
            if (Status begun = statement(s, "BEGIN IMMEDIATE"); !begun) {
                job->result = begun;
                continue;
            }
            open = true;
        }
        if (Status mark = statement(s, "SAVEPOINT work"); !mark) {
            job->result = mark;
            continue;
        }
        Status result = (*job->work)(s);
        // Checked before the result, because even a work that reported success has lost its
        // changes if the transaction is gone.
        if (s.autocommit()) {
            // SQLite rolled the whole transaction back by itself (disk full, I/O failure):
            // the works applied before this one are gone with it.
            Error lost{result ? std::string("the transaction was rolled back") : result.error()};
            for (Job* earlier : applied) earlier->result = lost;
            job->result = lost;
            applied.clear();
            open = false;
            continue;
        }
        if (result) {
            job->result = statement(s, "RELEASE work");
            if (job->result) applied.push_back(job);
        } else {
            job->result = result;
            // Rolling back to a savepoint undoes the changes but leaves the savepoint itself in
            // place; the release then removes it.
            cleanUp(s, "ROLLBACK TO work");
            cleanUp(s, "RELEASE work");
        }
    }
    if (!open) return;
    // Jobs in applied held only a provisional success until now, so a failed commit replaces it;
    // jobs that failed earlier keep their own error. A transaction still open after that is rolled
    // back, or the next BEGIN would fail.
    if (Status committed = statement(s, "COMMIT"); !committed) {
        logError("SQLite commit failed: {}", committed.error());
        for (Job* job : applied) job->result = committed;
        if (!s.autocommit()) cleanUp(s, "ROLLBACK");
    }
}

}  // namespace sl::backend
