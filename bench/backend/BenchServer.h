#pragma once
// A storyloom-server for the benchmarks: a temporary data folder with the demo shelf, a small
// package for the static-file baseline, and SQLite or a throw-away PostgreSQL server.
#include "backend/ServerApp.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace sl::backend::bench {

enum class Store { sqlite, postgresql };
const char* storeName(Store store);

struct BenchPlayer {
    std::string userId;
    std::string token;
};

// A temporary data folder with the demo shelf and a small package, removed afterwards.
class BenchFolder {
  public:
    // `startKeys` is the key count of every new account.
    explicit BenchFolder(int startKeys = 5);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::string error_;
};

class BenchServer {
  public:
    // `startKeys` is the key count of every new account.
    BenchServer(Store store, int startKeys = 5);
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    BenchPlayer newPlayer();
    std::int64_t keysOf(const BenchPlayer& player);

  private:
    BenchFolder folder_;
    std::string schema_;
    std::unique_ptr<ServerApp> app_;
    std::thread thread_;
    int port_ = 0;
    std::string error_;
};

// The URL of a PostgreSQL server started for this process (and stopped at exit), or "".
std::string benchPostgresUrl();

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace sl::backend::bench
