#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace sl {
namespace {

std::optional<NetworkReachability>& forced() {
    static std::optional<NetworkReachability> answer;
    return answer;
}

}  // namespace

void forceInternetReachability(std::optional<NetworkReachability> answer) {
    forced() = answer;
}

NetworkReachability internetReachability() {
    if (forced()) return *forced();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::notReachable;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        found = up && !(i->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return found ? NetworkReachability::reachableViaLocalAreaNetwork
                 : NetworkReachability::notReachable;
}

}  // namespace sl
