/*
 * Sends write works to the single writer and read works to a connection borrowed from the pool.
 * Opening follows a fixed order: the writer's connection, the migrations, the read-only
 * connections and last the checkpointer's own connection. A failure at one of these steps returns
 * its error and destroys whatever was opened before it.
 */
#include "backend/db/SqliteDatabase.h"

#include "backend/db/ConnectionPool.h"
#include "backend/db/Migrations.h"
#include "backend/db/SqliteCheckpointer.h"
#include "backend/db/SqliteSession.h"
#include "backend/db/SqliteWriter.h"

#include <fmt/format.h>

namespace sl::backend {
namespace {

class SqliteDatabase final : public Database {
  public:
    SqliteDatabase(std::string path, std::unique_ptr<SqliteSession> writer)
        : path_(std::move(path)), writer_(std::move(writer)) {}

    void addReader(std::unique_ptr<SqliteSession> reader) { readers_.add(std::move(reader)); }
    void checkpointWith(std::unique_ptr<SqliteSession> session) {
        checkpointer_ = std::make_unique<SqliteCheckpointer>(std::move(session),
                                                             std::chrono::milliseconds(200));
    }

    Status transact(const SqlWork& work) override { return writer_.run(work); }
    // Batched with the others: sharing a commit is cheaper than committing alone.
    Status writeOne(const SqlWork& work) override { return writer_.run(work); }

    Status read(const SqlWork& work) override {
        // Held until the work returns, so all queries of one work run on the same connection.
        auto reader = readers_.borrow();
        return work(*reader);
    }

    SqlDialect dialect() const override { return SqlDialect::sqlite; }
    std::string describe() const override { return "SQLite " + path_; }

  private:
    std::string path_;
    ConnectionPool<SqliteSession> readers_;
    // Null until checkpointWith is called, so the migrations run without it. Being destroyed after
    // writer_, its final checkpoint also covers the writer's last commits.
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    SqliteWriter writer_;  // last: its thread stops first, then the checkpointer's
};

}  // namespace

Result<std::unique_ptr<Database>> openSqliteDatabase(const DatabaseOptions& options) {
    auto writer = openSqliteSession(options.location, false, options.synchronousFull);
    if (!writer) return Error{writer.error()};
    // This setting belongs to a connection, not to the file, so it must be made on the writer's
    // own session. With 4096-byte pages, 4000 pages are about 16 MB of log.
    if (auto s = (*writer)->executeScript(
            fmt::format("PRAGMA wal_autocheckpoint={}", SqliteCheckpointer::kWriterBackstopPages));
        !s)
        return Error{s.error()};
    auto db = std::make_unique<SqliteDatabase>(options.location, std::move(*writer));
    // The schema must exist before the read-only connections open the file.
    if (auto s = migrate(*db); !s) return Error{s.error()};
    // A setting of 0 or less still gives one reader; with none, read() would have no connection to
    // borrow.
    int readers = std::max(1, options.connections);
    for (int i = 0; i < readers; ++i) {
        auto reader = openSqliteSession(options.location, true, options.synchronousFull);
        if (!reader) return Error{reader.error()};
        db->addReader(std::move(*reader));
    }
    // Opened for writing, because a checkpoint changes the database file.
    auto checkpoints = openSqliteSession(options.location, false, options.synchronousFull);
    if (!checkpoints) return Error{checkpoints.error()};
    db->checkpointWith(std::move(*checkpoints));
    return std::unique_ptr<Database>(std::move(db));
}

}  // namespace sl::backend
