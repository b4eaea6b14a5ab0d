#include "story/audio/BuiltInClips.h"

#include <filesystem>
#include <set>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/package/BuiltInResources.h"

namespace sl {

AudioClipRef loadBuiltInClip(std::string_view name) {
    static std::set<std::string, std::less<>> reported;
    AudioDevice& device = Engine::current().service<AudioDevice>();
    const std::filesystem::path root = BuiltInResources::shared().root();
    for (const char* ext : {".ogg", ".wav"}) {
        const std::filesystem::path file = root / (std::string(name) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return device.loadClip(file.string());
    }
    if (reported.emplace(name).second) logInfo("Audio: no built-in clip \"{}\"", name);
    return nullptr;
}

}  // namespace sl
