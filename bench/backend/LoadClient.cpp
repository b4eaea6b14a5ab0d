/*
 * Sends HTTP/1.1 requests over blocking loopback sockets and times the answers. An exchange writes
 * the whole request, then reads one answer whose end is found from its Content-Length. runLoad
 * repeats this on one thread per connection, with a receive buffer that lives as long as its
 * socket, and merges the threads' latencies under a mutex as they finish. The single-exchange
 * functions use the same two helpers with a buffer of their own.
 */
#include "LoadClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <mutex>
#include <thread>

namespace sl::backend::bench {
namespace {

// send may accept only part of the data, so the loop goes on from the first unsent byte until all
// is written or an error comes.
bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return; otherwise SIGPIPE would end the whole
        // benchmark.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads one answer; `buffer` keeps bytes that arrived past it.
bool readAnswer(int fd, std::string& buffer, int& status, std::string& body) {
    char chunk[16384];
    size_t headerEnd;
    // The whole buffer is searched after each read, so a blank line split between two reads is
    // still found. An answer already buffered needs no read at all.
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        // Zero means that the peer closed, negative an error or the receive timeout; the answer is
        // given up in each case.
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    if (buffer.compare(0, 9, "HTTP/1.1 ") != 0) return false;
    // The digits start after the nine characters just compared, and atoi stops at the space:
    // "HTTP/1.1 200 OK" gives 200.
    status = std::atoi(buffer.c_str() + 9);
    size_t length = 0;
    std::string headers = buffer.substr(0, headerEnd);
    // Header names are case-insensitive, so a lower-cased copy is searched; the body is later cut
    // from the untouched buffer.
    std::transform(headers.begin(), headers.end(), headers.begin(), ::tolower);
    size_t at = headers.find("content-length:");
    // 15 is the length of "content-length:", and strtoull skips the space after it. Without the
    // header the length stays 0 and the body is empty.
    if (at != std::string::npos) length = std::strtoull(headers.c_str() + at + 15, nullptr, 10);
    // The 4 covers the blank line: a header end at 100 and a length of 50 make 154 bytes.
    size_t total = headerEnd + 4 + length;
    while (buffer.size() < total) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    body = buffer.substr(headerEnd + 4, length);
    buffer.erase(0, total);
    return true;
}

}  // namespace

// The caller owns the descriptor and closes it.
int connectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A receive that waits 10 seconds fails, so a silent server cannot block a thread for good.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

double LoadResult::percentileMs(double p) const {
    if (latenciesMs.empty()) return 0;
    std::vector<double> sorted = latenciesMs;
    // With 200 latencies, p 99 picks index 198; p 100 would give 200 and is clamped to 199, the
    // largest.
    size_t index = std::min(sorted.size() - 1,
                            static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(index), sorted.end());
    return sorted[index];
}

std::optional<Answer> exchangeOn(int fd, const std::string& request) {
    std::string buffer;
    Answer answer;
    if (!sendAll(fd, request) || !readAnswer(fd, buffer, answer.status, answer.body))
        return std::nullopt;
    return answer;
}

std::optional<Answer> exchangeOnce(int port, const std::string& request) {
    int fd = connectLoopback(port);
    if (fd < 0) return std::nullopt;
    auto answer = exchangeOn(fd, request);
    close(fd);
    return answer;
}

// The body is inserted as given, so it must already be form-encoded; its byte count becomes the
// Content-Length.
std::string formRequest(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string getRequest(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
}

LoadResult runLoad(const LoadPlan& plan) {
    using clock = std::chrono::steady_clock;
    std::atomic<std::int64_t> issued{0}, failures{0};
    std::mutex merge;
    LoadResult result;
    // One place more than there are workers, for the calling thread. It is used twice: first
    // everyone is connected, then the deadline is set. The second wait also publishes the
    // deadline, which is why a plain variable is enough.
    std::barrier ready(plan.connections + 1);
    clock::time_point deadline;
    std::vector<std::thread> threads;
    for (int c = 0; c < plan.connections; ++c)
        threads.emplace_back([&, c] {
            // Connecting before the barrier keeps it out of the measured time. A worker without a
            // socket must still arrive twice, or the others would wait forever.
            int fd = connectLoopback(plan.port);
            std::vector<double> mine;
            mine.reserve(1 << 16);
            std::string buffer, body;
            ready.arrive_and_wait();
            ready.arrive_and_wait();  // the deadline is set between the two
            // The deadline is checked between requests only, so one in flight is finished and the
            // measured seconds can exceed the planned duration.
            for (std::int64_t n = 0; fd >= 0 && clock::now() < deadline; ++n) {
                // fetch_add returns the old value: with a maximum of 3, the tickets 0, 1 and 2 go
                // out and the fourth stops its thread.
                if (issued.fetch_add(1) >= plan.maxRequests) break;
                std::string request = plan.request(c, n);
                auto start = clock::now();
                int status = 0;
                // After a failed exchange the stream's position is unknown, so the socket is
                // replaced and its partial bytes are dropped. No latency is recorded.
                if (!sendAll(fd, request) || !readAnswer(fd, buffer, status, body)) {
                    failures.fetch_add(1);
                    close(fd);
                    fd = connectLoopback(plan.port);
                    buffer.clear();
                    continue;
                }
                mine.push_back(
                    std::chrono::duration<double, std::milli>(clock::now() - start).count());
                // A rejected answer keeps its latency, so it counts both as a request and as a
                // failure.
                if (!plan.accept(status, body)) failures.fetch_add(1);
            }
            if (fd >= 0) close(fd);
            std::lock_guard lock(merge);
            result.latenciesMs.insert(result.latenciesMs.end(), mine.begin(), mine.end());
        });
    ready.arrive_and_wait();
    auto begin = clock::now();
    deadline = begin + plan.duration;
    ready.arrive_and_wait();
    for (auto& t : threads) t.join();
    result.seconds = std::chrono::duration<double>(clock::now() - begin).count();
    result.requests = static_cast<std::int64_t>(result.latenciesMs.size());
    result.failures = failures.load();
    return result;
}

}  // namespace sl::backend::bench
