/*
 * Builds the URL and form of each start-up call without sending anything. The first three list
 * their fields by hand, while gameConfig and bookList take the common ones. Values are read from
 * GameData, the settings and the preference store at the moment of building, so each must be set
 * before its form is made.
 */
#include "server/endpoints/StartupCalls.h"

#include "platform/prefs/PreferenceStore.h"
#include "server/ServerAddress.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"

namespace sl::StartupCalls {
namespace {
// A missing store and a missing key both give "", so the field is still sent, but empty.
std::string stored(std::string_view key) {
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    return prefs ? prefs->getString(key, "") : "";
}
}  // namespace

APICall forceUpgrade() {
    return {ServerAddress::url("/Quoria/force_upgrade_api.php"),
            {{"language_code", GameData::GameLanguageCode},
             {"platform_type", ServerAddress::platformType()},
             {"app_version", ServerAddress::settings().appVersion}}};
}

APICall getToken() {
    return {ServerAddress::url("/Quoria/get_token_api.php"),
            {{"device_id", ""},
             {"app_version", ServerAddress::settings().appVersion},
             {"platform_type", ServerAddress::platformType()},
             {"language_code", GameData::GameLanguageCode}}};
}

// Sends whatever GameData::myToken holds now, so the token must be in place before this form is
// built.
APICall getAccount(const std::string& socialProof) {
    APICall call{ServerAddress::url("/Quoria/get_account_api.php"),
                 {{"user_id", stored(GameDataKeys::GAME_DATA_USER_ID_KEY)},
                  {"device_id", ""},
                  {"facebook_id", stored(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY)},
                  {"twitter_id", stored(GameDataKeys::GAME_DATA_TWITTER_ID_KEY)},
                  {"token", GameData::myToken},
                  {"app_version", ServerAddress::settings().appVersion},
                  {"platform_type", ServerAddress::platformType()},
                  {"language_code", GameData::GameLanguageCode}}};
    // Appended last and only when given, so the eight fields before it keep their positions either
    // way.
    if (!socialProof.empty()) call.PostForm.emplace_back("social_proof", socialProof);
    return call;
}

APICall gameConfig() {
    return {ServerAddress::url("/Quoria/game_config_api.php"), ServerAddress::commonFields()};
}

APICall bookList() {
    return {ServerAddress::url("/Quoria/get_book_list_api.php"), ServerAddress::commonFields()};
}

}  // namespace sl::StartupCalls
