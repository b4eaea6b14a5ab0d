#pragma once
// Every SQLite write transaction runs on one thread, several at a time: the transactions
// waiting when one begins share it, each inside its own savepoint. One commit (and one write
// of each changed page to the log) then serves them all, while a failing one still rolls back
// alone. A work must not start another transaction itself.
#include "backend/db/SqliteSession.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace sl::backend {

class SqliteWriter {
  public:
    explicit SqliteWriter(std::unique_ptr<SqliteSession> session);
    ~SqliteWriter();  // runs what is queued, then stops
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    // Runs the work and answers once its changes are committed (or rolled back).
    Status run(const SqlWork& work);

  private:
    struct Job {
        const SqlWork* work;
        Status result = success();
        bool done = false;
    };
    static constexpr size_t kMaxBatch = 128;

    void loop();
    void runBatch(std::vector<Job*>& batch);

    std::unique_ptr<SqliteSession> session_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sl::backend
