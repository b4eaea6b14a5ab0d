/*
 * Runs the real server as a child process and talks to it over plain sockets. The child's output
 * goes to a log file, which is polled until it shows the port the server listens on; that port
 * then serves for connections. Whoever starts a server must also signal it and collect its exit
 * code, since nothing here stops it. The socket helpers leave closing the descriptor to the
 * caller.
 */
#include "ServerProgram.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace sl::backend::test {
namespace {

const std::string kProgram = std::string(STORYLOOM_BUILD_DIR) + "/backend/storyloom-server";

}  // namespace

// A file that cannot be opened reads as an empty string, so a caller may poll for text that has
// yet to appear.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

pid_t startServer(const std::vector<std::string>& args, const std::filesystem::path& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard output must be opened first, because the next action copies it to standard error.
    // Both then share one file offset and do not overwrite each other. Truncating drops the text
    // of an earlier run, whose port could otherwise be picked up.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // The pointers refer to strings in kProgram and `args`, which outlive the call. posix_spawn
    // needs the closing null to find the end of the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, kProgram.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(rc, 0) << "cannot run " << kProgram;
    return rc == 0 ? pid : -1;
}

// Blocks without a time limit and reaps the child, so it is to be called once for each pid.
int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int waitForPort(const std::filesystem::path& log) {
    static const std::regex listening(R"(listening on http://[0-9.]+:([0-9]+))");
    // 200 tries 50 ms apart, about 10 s in all.
    for (int i = 0; i < 200; ++i) {
        std::smatch m;
        std::string text = readFile(log);
        if (std::regex_search(text, m, listening)) return std::stoi(m[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the server did not start:\n" << readFile(log);
    return 0;
}

int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0) close(fd);
    return -1;
}

bool sendText(int fd, const std::string& text) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error; without it SIGPIPE would end the
    // test program. A partial send also counts as failure.
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

std::string receiveAnswer(int fd) {
    std::string out;
    char buffer[4096];
    // The limit applies to each recv, so it starts again whenever bytes arrive.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
        // A server may keep the connection open after answering, so the end is recognised by the
        // text: headers finished, a result code present and a closing brace as the last byte.
        if (out.find("\r\n\r\n") != std::string::npos &&
            out.find("result_code") != std::string::npos && out.back() == '}')
            break;
    }
    return out;
}

bool closedByPeer(int fd, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        // Bytes that arrive are thrown away, since the end of the stream shows only after they
        // have been read. A result of 0 is an orderly close; errors such as a reset count as
        // closed too.
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
    }
    return false;
}

}  // namespace sl::backend::test
