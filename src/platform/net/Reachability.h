#pragma once
// Whether the device has a network: any interface that is up, running and not loopback. It
// does not prove a server answers; the HTTP client says that. A setting can force the answer
// (a machine that talks only to a server on loopback, or a test of the offline path).
#include <optional>

namespace sl {

enum class NetworkReachability { notReachable, reachableViaLocalAreaNetwork };

NetworkReachability internetReachability();
void forceInternetReachability(std::optional<NetworkReachability> answer);

}  // namespace sl
