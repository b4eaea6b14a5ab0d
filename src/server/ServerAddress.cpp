/*
 * Holds the one set of server call settings and builds URLs and common form fields from them and
 * from the game data. Values are read at each call, so a later `configure` affects the calls that
 * follow.
 */
#include "server/ServerAddress.h"

#include "platform/prefs/PreferenceStore.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"

namespace sl::ServerAddress {
namespace {
ServerCallSettings& current() {
    static ServerCallSettings settings;
    return settings;
}
}  // namespace

void configure(ServerCallSettings settings) {
    current() = std::move(settings);
}

const ServerCallSettings& settings() {
    return current();
}

std::string url(std::string_view path) {
    std::string address = GameData::GAME_SERVER_URL();
    while (address.ends_with('/')) address.pop_back();
    bool hasScheme = address.starts_with("http://") || address.starts_with("https://");
    return (hasScheme ? "" : "http://") + address + std::string(path);
}

std::string platformType() {
    return current().platformCode == 8 ? "i" : "a";
}

HttpFields commonFields() {
    // Before a preference store exists, `user_id` is sent empty.
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    return {{"user_id", prefs ? prefs->getString(GameDataKeys::GAME_DATA_USER_ID_KEY, "") : ""},
            {"token", GameData::myToken},
            {"app_version", current().appVersion},
            {"platform_type", platformType()},
            {"language_code", GameData::GameLanguageCode}};
}

}  // namespace sl::ServerAddress
