/*
 * Stores the sound switches as text through GamePlayerStore; anything stored other than exactly
 * "true" reads as off.
 */
#include "story/audio/SoundSettings.h"

#include "story/data/GamePlayerStore.h"

namespace sl {

bool soundSettingOn(std::string_view key) {
    return GamePlayerStore::loadCustomPlayerData(key, "true") == "true";
}

void writeSoundSetting(std::string_view key, bool on) {
    GamePlayerStore::saveCustomPlayerData(key, on ? "true" : "false");
}

}  // namespace sl
