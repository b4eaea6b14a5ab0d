#pragma once
// The two switches of the game's sound, as custom preferences holding "true" or "false"
// (missing means "true"). The game data owns the key names; the settings screens write them.
#include <string_view>

namespace sl {

inline constexpr std::string_view GAME_DATA_PLAY_MUSIC_KEY = "GAME_DATA_PLAY_MUSIC_KEY";
inline constexpr std::string_view GAME_DATA_PLAY_SOUND_KEY = "GAME_DATA_PLAY_SOUND_KEY";

// Whether the switch under the key is on ("true", or nothing stored).
bool soundSettingOn(std::string_view key);
void writeSoundSetting(std::string_view key, bool on);

}  // namespace sl
