/*
 * Asks SDL first, then builds a fallback path from environment variables, creating no folder
 * itself on the fallback routes.
 */
#include "platform/prefs/UserDataFolder.h"

#include <SDL.h>

#include <cstdlib>

namespace sl {

std::filesystem::path defaultUserDataFolder() {
    if (char* path = SDL_GetPrefPath("storyloom", "storyloom")) {
        std::filesystem::path folder(path);
        SDL_free(path);
        return folder;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg) return std::filesystem::path(xdg) / "storyloom";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "storyloom";
    return std::filesystem::current_path() / "storyloom-data";
}

}  // namespace sl
