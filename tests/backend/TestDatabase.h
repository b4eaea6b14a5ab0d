#pragma once
// A fresh, empty database for one test, on SQLite or on the PostgreSQL server that the CTest
// fixture started (each test gets its own schema there, dropped afterwards).
#include <filesystem>
#include <ostream>
#include <string>

namespace sl::backend::test {

enum class DatabaseKind { sqlite, postgresql };

std::string kindName(DatabaseKind kind);
// Test names show the database instead of the raw bytes of the parameter.
inline void PrintTo(DatabaseKind kind, std::ostream* out) {
    *out << kindName(kind);
}

class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class TestDatabase {
  public:
    explicit TestDatabase(DatabaseKind kind);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What to hand to openDatabase / --database.
    const std::string& location() const { return location_; }
    DatabaseKind kind() const { return kind_; }
    // PostgreSQL: ends every server connection of this test, as a database restart would.
    void cutConnections();

  private:
    DatabaseKind kind_;
    TemporaryFolder folder_;
    std::string location_;
    std::string serverUrl_;
    std::string schema_;
};

// The URL of the fixture's PostgreSQL server; fails the test when the fixture did not run.
std::string postgresServerUrl();

}  // namespace sl::backend::test
