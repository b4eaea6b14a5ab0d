/*
 * Finds a named sound file under the built-in resources' root and has the engine's audio device
 * load it.
 */
#include "story/audio/BuiltInClips.h"

#include <filesystem>
#include <set>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/package/BuiltInResources.h"

namespace sl {

std::optional<std::filesystem::path> builtInClipFile(std::string_view name) {
    const std::filesystem::path root = BuiltInResources::shared().root();
    // The order decides which file wins: with both present, the .ogg is used.
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path file = root / (std::string(name) + ext);
        std::error_code ec;
        // With the error code overload a file system error does not throw; it counts as no file.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

AudioClipRef loadBuiltInClip(std::string_view name) {
    static std::set<std::string, std::less<>> reported;
    if (auto file = builtInClipFile(name))
        return Engine::current().service<AudioDevice>().loadClip(file->string());
    // The insertion succeeds only the first time a name is missing, which limits the log to one
    // line per name.
    if (reported.emplace(name).second) logInfo("Audio: no built-in clip \"{}\"", name);
    return nullptr;
}

}  // namespace sl
