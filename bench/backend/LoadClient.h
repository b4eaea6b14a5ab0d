#pragma once
// A small HTTP load generator for loopback: each connection is one thread that sends
// pre-built requests over a kept-alive socket, one at a time, and times every answer.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sl::backend::bench {

struct LoadResult {
    std::int64_t requests = 0;
    std::int64_t failures = 0;  // transport failures and answers that did not pass `accept`
    double seconds = 0;
    std::vector<double> latenciesMs;  // every answered request

    double requestsPerSecond() const {
        return seconds > 0 ? static_cast<double>(requests) / seconds : 0;
    }
    double percentileMs(double p) const;
};

struct LoadPlan {
    int port = 0;
    int connections = 64;
    std::chrono::milliseconds duration{1000};
    std::int64_t maxRequests = 10'000'000;  // a bound in count as well as in time
    // The raw request for connection c, request n (a full "POST ... HTTP/1.1" message).
    std::function<std::string(int connection, std::int64_t n)> request;
    // Whether an answer (status line and body) counts as a success.
    std::function<bool(int status, const std::string& body)> accept;
};

LoadResult runLoad(const LoadPlan& plan);

struct Answer {
    int status = 0;
    std::string body;
};
// A loopback connection without Nagle's delay, or -1.
int connectLoopback(int port);
// One request on a connection of its own; nullopt when nothing came back.
std::optional<Answer> exchangeOnce(int port, const std::string& request);
// One request on an open connection, which stays open.
std::optional<Answer> exchangeOn(int fd, const std::string& request);

// "POST <path> HTTP/1.1" with a form body, keep-alive.
std::string formRequest(const std::string& path, const std::string& body);
std::string getRequest(const std::string& path);

}  // namespace sl::backend::bench
