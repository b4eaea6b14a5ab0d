#pragma once
// Where the game server is and what every call says about the game.
#include <string>
#include <string_view>

#include "platform/net/HttpTypes.h"

namespace sl {

struct ServerCallSettings {
    // A stalled server is a network failure after these, never a hung loading screen.
    HttpTimeouts timeouts{10, 30, 0};
    std::string appVersion = "0.1.0";
    // 8 is the phone platform with its own store ("i"); every other code sends "a".
    int platformCode = 2;
    // The device's language as the platform names it (sent by the user-action reporter).
    std::string systemLanguageName = "English";
    // Longer replies fail: no answer of the game server comes near it.
    std::uint64_t maxReplyBytes = 4u << 20;
};

namespace ServerAddress {
void configure(ServerCallSettings settings);
const ServerCallSettings& settings();

// The game-server address + path. An address with a scheme keeps it ("https://host");
// a bare host gets "http://".
std::string url(std::string_view path);
std::string platformType();
// user_id, token, app_version, platform_type, language_code.
HttpFields commonFields();
}  // namespace ServerAddress

}  // namespace sl
