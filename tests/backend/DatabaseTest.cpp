/*
 * Runs the database layer against real SQLite and PostgreSQL stores: migrations, parameters,
 * rollback, concurrent work and reconnecting. A test opens a pool on the fixture's store, passes
 * callbacks to transact or read, and looks at the Status that comes back. A callback that returns
 * an error makes its transaction roll back, and results leave a callback through captured
 * variables. The plain tests at the end check the text helpers and need no database.
 */
#include "TestDatabase.h"
#include "backend/db/Database.h"
#include "backend/db/Migrations.h"
#include "backend/db/PostgresDatabase.h"
#include "backend/db/SqliteSession.h"
#include "backend/store/AccountTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace sl::backend {
namespace {

using test::DatabaseKind;
using test::TestDatabase;

AccountRecord account(std::string userId, std::int64_t gems = 0) {
    AccountRecord a;
    a.userId = std::move(userId);
    a.gems = gems;
    return a;
}

class ServerDatabase : public ::testing::TestWithParam<DatabaseKind> {
  protected:
    // Opening also brings the schema up to date, which the migration tests rely on. A failure is
    // recorded without ending the test and gives a null pointer, so callers must assert on the
    // result before using it.
    std::unique_ptr<Database> open() {
        auto db = openDatabase({.location = store_.location(), .connections = 2});
        EXPECT_TRUE(db.ok()) << (db.ok() ? "" : db.error());
        return db.ok() ? std::move(*db) : nullptr;
    }
    // The store outlives the databases opened on it, so a test can close one, open another and
    // find the same data.
    TestDatabase store_{GetParam()};
};

TEST_P(ServerDatabase, MigratesOnceAndKeepsTheVersion) {
    {
        // The inner block closes this database before the second open, so the version read later
        // comes from the store and not from memory.
        auto db = open();
        ASSERT_TRUE(db);
        auto version = schemaVersion(*db);
        ASSERT_TRUE(version.ok()) << version.error();
        // The last migration is taken as the newest, so the list has to stay in ascending order of
        // version.
        EXPECT_EQ(*version, schemaMigrations().back().version);
    }
    auto again = open();  // a second start finds everything applied
    ASSERT_TRUE(again);
    auto version = schemaVersion(*again);
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(*version, schemaMigrations().back().version);
}

TEST_P(ServerDatabase, AppliesOnlyTheNewSteps) {
    auto db = open();
    ASSERT_TRUE(db);
    std::vector<Migration> later = schemaMigrations();
    // The extended list repeats the steps that open() has already applied. migrate must skip those
    // and run just the one numbered one higher.
    later.push_back({later.back().version + 1, "notes", "CREATE TABLE notes (body TEXT NOT NULL)"});
    ASSERT_TRUE(migrate(*db, later).ok());
    EXPECT_EQ(*schemaVersion(*db), later.back().version);
    // Writing to the new table shows that the step's SQL really ran and that more than the version
    // number changed.
    Status used = db->transact([](SqlSession& s) -> Status {
        auto done = s.execute("INSERT INTO notes (body) VALUES ($1)", {std::string("x")});
        return done ? success() : Status(Error{done.error()});
    });
    EXPECT_TRUE(used.ok()) << used.error();
}

TEST_P(ServerDatabase, RefusesASchemaNewerThanTheProgram) {
    auto db = open();
    ASSERT_TRUE(db);
    std::vector<Migration> later = schemaMigrations();
    later.push_back({later.back().version + 1, "future", "CREATE TABLE future (x INTEGER)"});
    ASSERT_TRUE(migrate(*db, later).ok());
    // Called without a list, migrate uses the program's own steps, which end one version below
    // what the store now holds. That is the position of an older program started on a newer
    // database.
    Status refused = migrate(*db);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("newer"), std::string::npos);
}

TEST_P(ServerDatabase, ParametersAreNeverReadAsSql) {
    auto db = open();
    ASSERT_TRUE(db);
    // The leading quote would close a string literal if the value were pasted into the statement.
    // Bound as a parameter, it is just an unusual user id that must be found again unchanged.
    const std::string hostile = "x'); DROP TABLE accounts; --";
    AccountRecord stored = account(hostile, 3);
    // The value contains both placeholder styles. Rewriting $1 to ?1 for SQLite may touch the
    // statement's text but not the bound values.
    stored.facebookId = "$1 ?1 '' \"";
    ASSERT_TRUE(db->transact([&](SqlSession& s) { return AccountTable::insert(s, stored); }).ok());
    std::optional<AccountRecord> found;
    Status read = db->read([&](SqlSession& s) -> Status {
        auto r = AccountTable::find(s, hostile, false);
        if (!r) return Error{r.error()};
        found = *r;
        return success();
    });
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->facebookId, stored.facebookId);
    EXPECT_EQ(found->gems, 3);
}

TEST_P(ServerDatabase, AFailedTransactionLeavesNothingBehind) {
    auto db = open();
    ASSERT_TRUE(db);
    Status failed = db->transact([](SqlSession& s) -> Status {
        // The insert has to succeed first, otherwise there would be nothing to roll back. The
        // error returned after it must reach the caller word for word.
        if (auto st = AccountTable::insert(s, account("u1", 1)); !st) return st;
        return Error{"stop here"};
    });
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "stop here");
    // Starts as true so that a read which never sets it cannot pass for a rollback.
    bool exists = true;
    ASSERT_TRUE(db->read([&](SqlSession& s) -> Status {
                      auto r = AccountTable::find(s, "u1", false);
                      if (!r) return Error{r.error()};
                      exists = r->has_value();
                      return success();
                  }).ok());
    EXPECT_FALSE(exists);
}

TEST_P(ServerDatabase, ABrokenStatementIsAnErrorNotACrash) {
    auto db = open();
    ASSERT_TRUE(db);
    Status s = db->transact([](SqlSession& session) -> Status {
        // PostgreSQL rejects further statements in a transaction once one has failed, until it is
        // rolled back. The second transact below therefore also shows that the rollback took
        // place.
        auto r = session.query("SELECT no_such_column FROM accounts");
        return r ? success() : Status(Error{r.error()});
    });
    EXPECT_FALSE(s.ok());
    // The connection is usable afterwards.
    EXPECT_TRUE(db->transact([](SqlSession& session) -> Status {
                      auto r = session.query("SELECT COUNT(*) FROM accounts");
                      return r ? success() : Status(Error{r.error()});
                  }).ok());
}

// Concurrent transactions may share a commit; one that fails must still roll back alone.
TEST_P(ServerDatabase, ConcurrentTransactionsCommitOrFailEachOnTheirOwn) {
    auto db = open();
    ASSERT_TRUE(db);
    // Far more threads than the two pooled connections, so works have to wait for or share them.
    constexpr int kWorks = 200;
    // Sized before the threads start. Each thread writes just its own element and the vector does
    // not grow, so no lock is needed.
    std::vector<Status> results(kWorks, success());
    std::vector<std::thread> threads;
    for (int i = 0; i < kWorks; ++i)
        threads.emplace_back([&, i] {
            results[static_cast<size_t>(i)] = db->transact([i](SqlSession& s) -> Status {
                if (auto st = AccountTable::insert(s, account("u" + std::to_string(i), i)); !st)
                    return st;
                // Multiples of 3 from 0 to 198 are refused, which makes 67 failures and leaves 133
                // rows. The ids differ, so no insert fails because of another.
                if (i % 3 == 0) return Error{"refused"};  // after its insert: must be undone
                return success();
            });
        });
    // Both the results and the row count are read after the join, when no thread can still change
    // them.
    for (auto& t : threads) t.join();
    int stored = -1;
    ASSERT_TRUE(db->read([&](SqlSession& s) -> Status {
                      auto r = s.query("SELECT COUNT(*) FROM accounts");
                      if (!r) return Error{r.error()};
                      stored = static_cast<int>(r->front().integer(0));
                      return success();
                  }).ok());
    int expected = 0;
    for (int i = 0; i < kWorks; ++i) {
        EXPECT_EQ(results[static_cast<size_t>(i)].ok(), i % 3 != 0) << i;
        expected += i % 3 != 0;
    }
    EXPECT_EQ(stored, expected);
}

using ServerPostgres = ServerDatabase;

// After a database restart the pooled connections are dead; the next requests reconnect.
TEST_P(ServerPostgres, LostConnectionsAreRepairedBeforeTheNextWork) {
    auto db = open();
    ASSERT_TRUE(db);
    // The pool still holds its connections after this and gets no other notice that they are gone.
    // The pause that follows lets the cut take effect before the first work.
    store_.cutConnections();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Four rounds of a write and a read give eight works for a pool of two. Not one may fail, so
    // the repair has to happen before the callback's result is reported.
    for (int i = 0; i < 4; ++i) {
        Status wrote = db->transact([&](SqlSession& s) {
            return AccountTable::insert(s, account("after-" + std::to_string(i)));
        });
        EXPECT_TRUE(wrote.ok()) << wrote.error();
        Status read = db->read([](SqlSession& s) -> Status {
            auto r = s.query("SELECT COUNT(*) FROM accounts");
            return r ? success() : Status(Error{r.error()});
        });
        EXPECT_TRUE(read.ok()) << read.error();
    }
}

// The alias gives the reconnect test a suite name of its own, so it can be registered for
// PostgreSQL alone while the ServerDatabase tests run on both kinds.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ServerPostgres, ::testing::Values(DatabaseKind::postgresql));

INSTANTIATE_TEST_SUITE_P(SQLite, ServerDatabase, ::testing::Values(DatabaseKind::sqlite));
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ServerDatabase, ::testing::Values(DatabaseKind::postgresql));

// The whole number must be kept, so $12 becomes ?12. A dollar sign with no digit after it is
// ordinary text and stays.
TEST(ServerSql, PlaceholdersBecomeSqliteNumberedOnes) {
    EXPECT_EQ(toSqlitePlaceholders("a = $1 AND b = $12 AND c = '$'"),
              "a = ?1 AND b = ?12 AND c = '$'");
}

// A password can stand in the user part of the address or among the query parameters. Both are
// masked while the rest stays readable, and an address without one comes back unchanged.
TEST(ServerSql, PasswordsStayOutOfDescriptions) {
    EXPECT_EQ(withoutPassword("postgresql://game:s3cret@db:5432/quoria"),
              "postgresql://game:***@db:5432/quoria");
    EXPECT_EQ(withoutPassword("postgresql:///q?host=/tmp&password=s3cret&user=x"),
              "postgresql:///q?host=/tmp&password=***&user=x");
    EXPECT_EQ(withoutPassword("postgresql://db/quoria"), "postgresql://db/quoria");
}

TEST(ServerSql, PostgresLocationsAreRecognised) {
    EXPECT_TRUE(isPostgresLocation("postgresql://x"));
    EXPECT_TRUE(isPostgresLocation("postgres://x"));
    EXPECT_FALSE(isPostgresLocation("/var/lib/storyloom.db"));
}

}  // namespace
}  // namespace sl::backend
