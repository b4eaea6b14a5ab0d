/*
 * Runs the server's SQL over a pool of libpq connections. The database object borrows a session
 * for each piece of work, repairs it if its connection is known to be broken, and decides whether
 * a failure may be tried again. The session prepares each distinct statement once per connection,
 * sends values as text parameters and remembers the SQLSTATE of the last failure, on which the
 * retry decision rests. Opening fills the pool first and migrates afterwards, because the
 * migration itself borrows from the pool.
 */
#include "backend/db/PostgresDatabase.h"

#include "backend/db/ConnectionPool.h"
#include "backend/db/Migrations.h"
#include "platform/core/Log.h"

#include <libpq-fe.h>

#include <charconv>
#include <regex>
#include <unordered_map>

namespace sl::backend {
namespace {

// SQLSTATE classes worth a retry of the whole transaction.
bool isRetryable(std::string_view sqlState) {
    // 40001 is a serialization failure and 40P01 a detected deadlock; in both the server has given
    // up the transaction, so it can be repeated from the start.
    return sqlState == "40001" || sqlState == "40P01";
}

// Owns the connection and closes it on destruction. It has no lock, so it relies on the pool
// lending it to one thread at a time.
class PostgresSession final : public SqlSession {
  public:
    explicit PostgresSession(PGconn* conn) : conn_(conn) {}
    ~PostgresSession() override { PQfinish(conn_); }
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    Result<SqlRows> query(std::string_view sql, const SqlParams& params) override {
        auto result = run(sql, params);
        if (!result) return Error{result.error()};
        PGresult* res = result->get();
        int rowCount = PQntuples(res);
        int columnCount = PQnfields(res);
        SqlRows rows;
        rows.reserve(static_cast<size_t>(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            std::vector<SqlValue> columns;
            columns.reserve(static_cast<size_t>(columnCount));
            for (int c = 0; c < columnCount; ++c) {
                // PQgetvalue gives an empty string for NULL as well, so NULL has to be asked for
                // separately. Other columns arrive as text, numbers included.
                if (PQgetisnull(res, r, c))
                    columns.emplace_back(std::monostate{});
                else
                    columns.emplace_back(std::string(PQgetvalue(res, r, c),
                                                     static_cast<size_t>(PQgetlength(res, r, c))));
            }
            rows.emplace_back(std::move(columns));
        }
        return rows;
    }

    Result<std::int64_t> execute(std::string_view sql, const SqlParams& params) override {
        auto result = run(sql, params);
        if (!result) return Error{result.error()};
        // libpq reports the count as text, such as "3", and as an empty string for commands that
        // count no rows; from_chars then leaves the 0 in place.
        std::string_view tuples = PQcmdTuples(result->get());
        std::int64_t changed = 0;
        std::from_chars(tuples.data(), tuples.data() + tuples.size(), changed);
        return changed;
    }

    Status executeScript(std::string_view sql) override {
        // PQexec accepts several statements in one string, which a prepared statement cannot. The
        // copy supplies the terminating zero that a string_view may lack.
        Owned res(PQexec(conn_, std::string(sql).c_str()));
        return check(res.get(), "script");
    }

    SqlDialect dialect() const override { return SqlDialect::postgresql; }

    // The SQLSTATE of the last failure ("" when none), to tell conflicts from faults.
    const std::string& lastState() const { return lastState_; }

    // After a broken connection the server side statements are gone with it.
    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }

    void repairIfBroken() {
        // The status reflects what this side has noticed so far; a connection dropped while idle
        // shows up only when a statement fails on it.
        if (PQstatus(conn_) == CONNECTION_OK) return;
        logWarning("PostgreSQL connection lost; reconnecting");
        PQreset(conn_);
        // Prepared statements belong to the server session that ended, so their names must be
        // forgotten and prepared again.
        statements_.clear();
    }

  private:
    struct ResultDeleter {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    using Owned = std::unique_ptr<PGresult, ResultDeleter>;

    // Every result passes through here, so lastState_ describes the latest command, and a success
    // clears it. A null result, as when libpq cannot send the command, has no SQLSTATE and takes
    // its message from the connection.
    Status check(PGresult* res, std::string_view what) {
        ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            lastState_.clear();
            return success();
        }
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        lastState_ = state ? state : "";
        std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        return Error{fmt::format("PostgreSQL {}: {}", what, message)};
    }

    Result<Owned> run(std::string_view sql, const SqlParams& params) {
        auto name = statementName(sql);
        if (!name) return Error{name.error()};
        // Sized up front: growing the vector later could move the strings and leave pointers in
        // `values` dangling.
        std::vector<std::string> texts(params.size());
        // Entries start as null pointers, which libpq sends as NULL, so a parameter that is
        // neither number nor string needs no branch.
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            if (auto* n = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*n);
                values[i] = texts[i].c_str();
            } else if (auto* s = std::get_if<std::string>(&params[i])) {
                values[i] = s->c_str();
            }
        }
        // Without lengths and formats, parameters are read as zero-terminated text; the final 0
        // asks for text results as well.
        Owned res(PQexecPrepared(conn_, name->c_str(), static_cast<int>(params.size()),
                                 values.data(), nullptr, nullptr, 0));
        if (auto s = check(res.get(), "statement"); !s) return Error{s.error()};
        return res;
    }

    // The cache is keyed by the exact text and is emptied only on a reconnect, so SQL with values
    // spliced in would add a statement for each value.
    Result<std::string> statementName(std::string_view sql) {
        std::string key(sql);
        if (auto found = statements_.find(key); found != statements_.end()) return found->second;
        // The cache size gives the next free name: s0, then s1. A failed prepare is not stored, so
        // its name is used again.
        std::string name = "s" + std::to_string(statements_.size());
        // No parameter types are given, so the server infers them from the statement.
        Owned res(PQprepare(conn_, name.c_str(), key.c_str(), 0, nullptr));
        if (auto s = check(res.get(), "prepare"); !s) return Error{s.error()};
        statements_.emplace(std::move(key), name);
        return name;
    }

    PGconn* conn_;
    std::unordered_map<std::string, std::string> statements_;
    std::string lastState_;
};

// Replaces libpq's default processor, which prints notices to stderr.
void ignoreNotice(void*, const char*) {}

Result<std::unique_ptr<PostgresSession>> connect(const std::string& url) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // PQconnectdb returns null when out of memory; the status and finish calls accept that.
        // The message is copied before PQfinish frees it.
        std::string message = conn ? PQerrorMessage(conn) : "out of memory";
        PQfinish(conn);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        return Error{"cannot connect to PostgreSQL " + withoutPassword(url) + ": " + message};
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    return std::make_unique<PostgresSession>(conn);
}

class PostgresDatabase final : public Database {
  public:
    explicit PostgresDatabase(std::string url) : url_(std::move(url)) {}

    void add(std::unique_ptr<PostgresSession> session) { pool_.add(std::move(session)); }

    // The work may run up to five times, so it must not keep effects outside the database from an
    // earlier attempt.
    Status transact(const SqlWork& work) override {
        constexpr int attempts = 5;
        Status result = success();
        // One session is held through all attempts. Work that calls the database again would need
        // a second one and could wait forever on a small pool.
        auto session = pool_.borrow();
        for (int attempt = 0; attempt < attempts; ++attempt) {
            session->repairIfBroken();
            bool retry = false;
            result = once(*session, work, retry);
            if (result || !retry) return result;
        }
        // Reached when every attempt hit a retryable failure; the last error is handed back.
        return result;
    }

    // Not retried: a statement cut off on its way may or may not have run.
    Status writeOne(const SqlWork& work) override {
        auto session = pool_.borrow();
        session->repairIfBroken();
        return work(*session);
    }

    // Reading twice does no harm: a connection found broken (the server restarted) is
    // repaired and the work runs again.
    Status read(const SqlWork& work) override {
        auto session = pool_.borrow();
        session->repairIfBroken();
        Status result = work(*session);
        if (result || !session->broken()) return result;
        session->repairIfBroken();
        return work(*session);
    }

    SqlDialect dialect() const override { return SqlDialect::postgresql; }
    std::string describe() const override { return "PostgreSQL " + withoutPassword(url_); }

  private:
    // One attempt; `retry` is set for a serialization failure or deadlock, and for a
    // connection that broke before the transaction began (nothing of it reached the server).
    static Status once(PostgresSession& session, const SqlWork& work, bool& retry) {
        // A successful BEGIN also clears the remembered SQLSTATE, so an old conflict cannot cause
        // a retry.
        if (auto s = session.executeScript("BEGIN"); !s) {
            retry = session.broken();
            return s;
        }
        Status result = work(session);
        if (result) {
            // A conflict may surface only at COMMIT, so a failure here goes through the same retry
            // check and rollback as a failed statement.
            if (auto s = session.executeScript("COMMIT"); !s)
                result = s;
            else
                return result;
        }
        // Must come before ROLLBACK, whose success clears the state. An error that the work
        // returns by its own choice after a successful statement finds it empty and is not
        // retried.
        retry = isRetryable(session.lastState());
        if (auto s = session.executeScript("ROLLBACK"); !s)
            logError("PostgreSQL rollback failed: {}", s.error());
        return result;
    }

    std::string url_;
    ConnectionPool<PostgresSession> pool_;
};

}  // namespace

// Masks a password in either place a URL can carry it, for logs and errors: "user:pw@host" becomes
// "user:***@host", and "?password=pw&x=1" becomes "?password=***&x=1".
std::string withoutPassword(std::string_view url) {
    static const std::regex inAuthority(R"(^([a-z]+://[^:/@]*):[^@/]*@)");
    static const std::regex inQuery(R"(([?&]password=)[^&]*)");
    std::string out = std::regex_replace(std::string(url), inAuthority, "$1:***@");
    return std::regex_replace(out, inQuery, "$1***");
}

Result<std::unique_ptr<Database>> openPostgresDatabase(const DatabaseOptions& options) {
    auto db = std::make_unique<PostgresDatabase>(options.location);
    // At least one connection, since borrowing from an empty pool would never return.
    int size = std::max(1, options.connections);
    for (int i = 0; i < size; ++i) {
        auto session = connect(options.location);
        // One failed connection fails the whole opening; those already made are closed with the
        // database object.
        if (!session) return Error{session.error()};
        db->add(std::move(*session));
    }
    if (auto s = migrate(*db); !s) return Error{s.error()};
    return std::unique_ptr<Database>(std::move(db));
}

}  // namespace sl::backend
