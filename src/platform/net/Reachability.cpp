/*
 * Answers whether the network is reachable from up to three sources, in this order: a forced
 * answer, the last result of a watched server, or the state of the network interfaces. Watching
 * runs a background thread that probes by connecting and stores the outcome in an atomic, so
 * asking costs only a read. Starting a watch replaces the one before it.
 */
#include "platform/net/Reachability.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sl {
namespace {

std::optional<NetworkReachability>& forced() {
    static std::optional<NetworkReachability> answer;
    return answer;
}

bool anyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // An interface can be listed without an address; reading its family would follow a null
        // pointer.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        found = up && !(i->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return found;
}

// One connection attempt to any address of the host, within the time-out.
bool connects(const HostAndPort& target, double timeoutSeconds) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string port = std::to_string(target.port);
    if (getaddrinfo(target.host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        // A non-blocking socket makes connect() return at once with EINPROGRESS, so the wait can
        // be bounded by poll() below.
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            // The limit applies to each address: 2.0 s gives 2000 ms. Writable only means the
            // attempt has ended, so SO_ERROR must tell whether it succeeded.
            if (::poll(&p, 1, static_cast<int>(timeoutSeconds * 1000)) == 1) {
                int error = 0;
                socklen_t length = sizeof error;
                ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            }
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

class ServerWatch {
  public:
    ServerWatch(HostAndPort target, double interval, double timeout)
        : target_(std::move(target)), interval_(interval), timeout_(timeout),
          thread_([this](std::stop_token stop) { run(stop); }) {}
    // The stop request ends the wait in run(). The jthread then joins as it is destroyed, so this
    // returns only after a probe in progress has finished.
    ~ServerWatch() {
        thread_.request_stop();
        wake_.notify_all();
    }
    bool reachable() const { return reachable_; }
    void refresh() {
        {
            std::lock_guard lock(mutex_);
            refresh_ = true;
        }
        wake_.notify_all();
    }

  private:
    void run(std::stop_token stop) {
        while (!stop.stop_requested()) {
            // Probes without holding the mutex, so refresh() does not wait for the network. A
            // refresh that comes during a probe leaves refresh_ set, and the wait below ends at
            // once for another round.
            reachable_ = connects(target_, timeout_);
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, stop, std::chrono::duration<double>(interval_),
                           [this] { return refresh_; });
            refresh_ = false;
        }
    }

    HostAndPort target_;
    double interval_, timeout_;
    std::atomic<bool> reachable_{true};
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool refresh_ = false;
    std::jthread thread_;  // last: started once the rest exists
};

std::unique_ptr<ServerWatch>& watch() {
    static std::unique_ptr<ServerWatch> w;
    return w;
}

}  // namespace

void forceInternetReachability(std::optional<NetworkReachability> answer) {
    forced() = answer;
}

NetworkReachability internetReachability() {
    if (forced()) return *forced();
    bool reachable = watch() ? watch()->reachable() : anyInterfaceUp();
    return reachable ? NetworkReachability::reachableViaLocalAreaNetwork
                     : NetworkReachability::notReachable;
}

void watchServerReachability(std::string_view address, double intervalSeconds,
                             double connectTimeoutSeconds) {
    // The old watcher is joined before a new one starts. If the address has no host, none replaces
    // it and the interfaces decide again.
    watch().reset();
    if (auto target = hostAndPortOf(address))
        watch() = std::make_unique<ServerWatch>(*target, intervalSeconds, connectTimeoutSeconds);
}

void stopWatchingServerReachability() {
    watch().reset();
}

void refreshServerReachability() {
    if (watch()) watch()->refresh();
}

}  // namespace sl
