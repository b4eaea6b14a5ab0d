#pragma once
// Copies the write-ahead log back into the database file from its own thread, so the writer
// never stops for it (a checkpoint in the writer was the slowest moment of a write). The
// writer still checkpoints by itself should the log grow far beyond this thread's pace.
#include "backend/db/SqliteSession.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sl::backend {

class SqliteCheckpointer {
  public:
    SqliteCheckpointer(std::unique_ptr<SqliteSession> session, std::chrono::milliseconds interval);
    ~SqliteCheckpointer();  // a last full checkpoint leaves a short log behind
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Pages in the log at which the writer checkpoints by itself.
    static constexpr int kWriterBackstopPages = 4000;

  private:
    void loop();

    std::unique_ptr<SqliteSession> session_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sl::backend
