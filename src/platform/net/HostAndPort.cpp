#include "platform/net/Reachability.h"

#include <charconv>

namespace sl {

std::optional<HostAndPort> hostAndPortOf(std::string_view address) {
    int port = 80;
    if (auto scheme = address.find("://"); scheme != std::string_view::npos) {
        if (address.substr(0, scheme) == "https") port = 443;
        address.remove_prefix(scheme + 3);
    }
    address = address.substr(0, address.find_first_of("/?#"));
    std::string_view host = address, portText;
    // An IPv6 host has colons of its own, so brackets mark its end: "[::1]:8080" gives "::1" and
    // 8080.
    if (address.starts_with('[')) {
        auto close = address.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = address.substr(1, close - 1);
        if (close + 1 < address.size()) {
            if (address[close + 1] != ':') return std::nullopt;
            portText = address.substr(close + 2);
        }
    } else if (auto colon = address.rfind(':'); colon != std::string_view::npos) {
        host = address.substr(0, colon);
        portText = address.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    // The second test catches "host:", whose empty port text from_chars then rejects. "80x" fails
    // because parsing stops early, and 70000 fails the range check.
    if (!portText.empty() || address.ends_with(':')) {
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535)
            return std::nullopt;
    }
    return HostAndPort{std::string(host), port};
}

}  // namespace sl
