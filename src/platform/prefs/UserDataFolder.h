#pragma once
// Where the game keeps the player's data (preferences, download cache, event log) when the
// command line does not name a folder (--data-dir).
#include <filesystem>

namespace sl {

// The platform's folder for this game's user data (created when missing): SDL's preference
// path, else $XDG_DATA_HOME/storyloom, else ~/.local/share/storyloom, else a folder beside the
// working directory.
std::filesystem::path defaultUserDataFolder();

}  // namespace sl
