#pragma once
// Whether the game can reach the network. By default: any interface that is up, running and
// not loopback. When a server is watched, the answer is whether that host accepts a TCP
// connection: a background thread connects every few seconds and the answer is read from its
// cache, so asking never blocks a frame (until the first probe ends the host counts as
// reachable). An offline setting forces "not reachable" (the game's --offline, tests).
#include <optional>
#include <string>
#include <string_view>

namespace sl {

enum class NetworkReachability { notReachable, reachableViaLocalAreaNetwork };

NetworkReachability internetReachability();
void forceInternetReachability(std::optional<NetworkReachability> answer);

struct HostAndPort {
    std::string host;
    int port = 0;
};
// "http://h:1/x", "https://h", "h:1", "[::1]:8080" → host and port (80 or 443 by scheme
// when none is given); none when there is no host or the port is not a number.
std::optional<HostAndPort> hostAndPortOf(std::string_view address);

// Watches the host of the address (see hostAndPortOf); an address without one stops watching.
void watchServerReachability(std::string_view address, double intervalSeconds = 3.0,
                             double connectTimeoutSeconds = 2.0);
void stopWatchingServerReachability();
// Asks the watcher to probe again now (after a failed call); the answer changes when it ends.
void refreshServerReachability();

}  // namespace sl
