#pragma once
// The storyloom-server program run by tests: started with arguments, its log in a file, its
// port read from that log; and raw sockets for clients that misbehave on purpose.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sl::backend::test {

std::string readFile(const std::filesystem::path& path);

// Runs the program with its standard output and error sent to `log`; -1 when it cannot run.
pid_t startServer(const std::vector<std::string>& args, const std::filesystem::path& log);
// Waits for the program to end; its exit code, or -1 when a signal ended it.
int exitCode(pid_t pid);
// Waits for "listening on http://127.0.0.1:PORT" in the log; 0 (and a failure) when it never
// comes.
int waitForPort(const std::filesystem::path& log);

// A connected loopback socket, or -1.
int connectTo(int port);
bool sendText(int fd, const std::string& text);
// Reads until one whole answer with a JSON result has come, the peer closes or 10 s pass.
std::string receiveAnswer(int fd);
// True when the peer has closed the connection (waits up to `seconds`).
bool closedByPeer(int fd, double seconds);

}  // namespace sl::backend::test
