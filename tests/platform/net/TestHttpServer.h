#pragma once
// A loopback HTTP server on its own thread for client tests, with a few ready-made
// misbehaviours: a stalled body and a cut-off body.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/Engine.h"

namespace sl::test {

class TestHttpServer {
  public:
    TestHttpServer() {
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
    }
    ~TestHttpServer() { stop(); }

    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        stalling_ = false;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // Sends the headers and the first bytes of a long body, then nothing until stopped.
    void serveStalled(const std::string& path) {
        server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                1000000, "application/zip", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0) {
                        sink.write("PK", 2);
                        return true;
                    }
                    while (stalling_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return false;
                });
        });
    }

    // Announces the whole length but closes the connection halfway.
    void serveCutOff(const std::string& path, std::string body) {
        server_.Get(path, [body](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body.size(), "application/zip",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         sink.write(body.data(), body.size() / 2);
                                         return true;
                                     });
        });
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stalling_{true};
};

// A port on loopback where nothing listens.
inline int refusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);  // bound but never listening, and now closed
    return ntohs(address.sin_port);
}

// Runs frames until the condition holds or the wall-clock limit passes.
inline bool runUntil(Engine& engine, const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace sl::test
