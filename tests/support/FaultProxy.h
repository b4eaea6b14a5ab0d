#pragma once
// A loopback HTTP proxy in front of the game server that can fail on purpose, so that every
// start-up step's failure can be seen: per endpoint ("force_upgrade_api", ...) or per content
// path ("master"), the next N requests answer HTTP 500, a body that is not JSON, a "token
// error" answer, or stall for a while; the whole proxy can go down (connection refused) and
// come back on the same port. Everything else is forwarded as it is.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace sl::testing {

enum class Fault { http500, notJson, tokenError, stall };

class FaultProxy {
  public:
    explicit FaultProxy(int upstreamPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The next `count` requests whose path contains `pathPart` fail this way.
    void fail(const std::string& pathPart, Fault fault, int count = 1);
    void clear();
    void setStallSeconds(double seconds) { stallSeconds_ = seconds; }
    // Down: connections are refused. Up again: the same port.
    void setDown(bool down);
    // Requests seen whose path contains `pathPart` (answered, failed or forwarded).
    int requests(const std::string& pathPart) const;

  private:
    void listen();
    std::string faultFor(const std::string& path, Fault& fault);

    int upstreamPort_;
    int port_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<Fault, int>> faults_;
    std::vector<std::string> seen_;
    std::atomic<double> stallSeconds_{5};
};

}  // namespace sl::testing
