#pragma once
// The storyloom-server program in a process of its own, for figures a shared process would
// blur: its memory per connection, the file descriptors of ten thousand connections on both
// ends, and how long SIGTERM takes.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sl::backend::bench {

class SpawnedServer {
  public:
    // Serves `dataDir` (SQLite inside it) with the extra options.
    SpawnedServer(const std::filesystem::path& dataDir, const std::vector<std::string>& options);
    ~SpawnedServer();
    SpawnedServer(const SpawnedServer&) = delete;
    SpawnedServer& operator=(const SpawnedServer&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    // Resident memory now, in KiB.
    long residentKiB() const;
    // SIGTERM; answers the seconds until the process ended and its exit code.
    std::pair<double, int> terminate();

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path log_;
};

}  // namespace sl::backend::bench
