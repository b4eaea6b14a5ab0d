/*
 * Gives a test its own folder and its own database, and removes both when the objects go. For
 * SQLite the database is a file in that folder. For PostgreSQL it is a randomly named schema on a
 * shared server, whose address comes from a state file named by an environment variable. The
 * schema's name also marks the test's connections, so they can be found and ended without touching
 * those of other tests.
 */
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace sl::backend::test {
namespace {

std::string randomSuffix() {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    // Lower-case letters and digits only, so the schema name works in SQL without quotes.
    for (int i = 0; i < 12; ++i) out += digits[rng() % 36];
    return out;
}

void runOnServer(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* res = PQexec(conn, sql.c_str());
    EXPECT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQresultErrorMessage(res);
    PQclear(res);
    PQfinish(conn);
}

}  // namespace

std::string kindName(DatabaseKind kind) {
    return kind == DatabaseKind::sqlite ? "SQLite" : "PostgreSQL";
}

TemporaryFolder::TemporaryFolder() {
    path_ = std::filesystem::temp_directory_path() / ("storyloom-test-" + randomSuffix());
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // The overload with an error code does not throw, so a failed removal cannot escape from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string postgresServerUrl() {
    const char* state = std::getenv("STORYLOOM_TEST_PG_STATE");
    if (!state) {
        ADD_FAILURE() << "STORYLOOM_TEST_PG_STATE is not set: run the PostgreSQL tests through "
                         "ctest, whose fixture starts the server";
        return {};
    }
    std::ifstream in(state);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("url=")) return line.substr(4);
    ADD_FAILURE() << "no PostgreSQL server state in " << state;
    return {};
}

TestDatabase::TestDatabase(DatabaseKind kind) : kind_(kind) {
    if (kind == DatabaseKind::sqlite) {
        location_ = (folder_.path() / "storyloom.db").string();
        return;
    }
    serverUrl_ = postgresServerUrl();
    // The failure is already recorded; location and schema stay empty, so the destructor has
    // nothing to drop.
    if (serverUrl_.empty()) return;
    schema_ = "t_" + randomSuffix();
    runOnServer(serverUrl_, "CREATE SCHEMA " + schema_);
    // Appended with '&', so the server URL must already have a query part. %3D decodes to '=',
    // which makes the option -csearch_path=t_..., and unqualified table names then resolve to this
    // schema.
    location_ = serverUrl_ + "&options=-csearch_path%3D" + schema_ + "&application_name=" + schema_;
}

void TestDatabase::cutConnections() {
    ASSERT_FALSE(schema_.empty()) << "only PostgreSQL connections can be cut";
    // Uses the plain server URL, without this test's application name, so the query does not end
    // its own connection.
    PGconn* conn = PQconnectdb(serverUrl_.c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    std::string sql =
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" +
        schema_ + "'";
    PGresult* res = PQexec(conn, sql.c_str());
    EXPECT_EQ(PQresultStatus(res), PGRES_TUPLES_OK) << PQresultErrorMessage(res);
    // Cutting nothing would prove nothing, so at least one connection must have been open.
    EXPECT_GT(PQntuples(res), 0);
    PQclear(res);
    PQfinish(conn);
}

TestDatabase::~TestDatabase() {
    if (!schema_.empty()) runOnServer(serverUrl_, "DROP SCHEMA " + schema_ + " CASCADE");
}

}  // namespace sl::backend::test
