/*
 * Runs the server as a child process and learns its port from its log. The constructor returns
 * once the listening line appears or the wait ends, so callers check ok() first. Memory is read
 * from /proc, and terminate() both stops and reaps the child.
 */
#include "SpawnedServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace sl::backend::bench {
namespace {

const std::string kProgram = std::string(STORYLOOM_BUILD_DIR) + "/backend/storyloom-server";

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

SpawnedServer::SpawnedServer(const std::filesystem::path& dataDir,
                             const std::vector<std::string>& options)
    : log_(dataDir / "server.log") {
    // Port 0 lets the system pick a free port.
    std::vector<std::string> args = {kProgram, "--data", dataDir.string(), "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change before the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Truncating matters: a listening line left by an earlier server in this folder would give the
    // wrong port.
    posix_spawn_file_actions_addopen(&files, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawn(&pid_, kProgram.c_str(), &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    static const std::regex listening(R"(listening on http://[0-9.]+:([0-9]+))");
    // Up to 200 waits of 25 ms, about 5 seconds. On a timeout the port stays 0 while the process
    // id is kept, so the destructor still stops the child.
    for (int i = 0; pid_ > 0 && i < 200; ++i) {
        std::smatch m;
        std::string text = contents(log_);
        if (std::regex_search(text, m, listening)) {
            port_ = std::stoi(m[1]);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

SpawnedServer::~SpawnedServer() {
    if (pid_ > 0) terminate();
}

long SpawnedServer::residentKiB() const {
    std::string status = contents("/proc/" + std::to_string(pid_) + "/status");
    size_t at = status.find("VmRSS:");
    // The number follows the six characters of the label; stol skips the blanks and stops at the
    // unit.
    return at == std::string::npos ? 0 : std::stol(status.substr(at + 6));
}

std::pair<double, int> SpawnedServer::terminate() {
    if (pid_ <= 0) return {0, -1};
    auto start = std::chrono::steady_clock::now();
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the id may be reused by another process, so it is forgotten; a second call
    // answers {0, -1}.
    pid_ = -1;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace sl::backend::bench
