/*
 * Fetches package assets through the engine's services: textures from PictureCache, clips from
 * AudioDevice, which is asked for a cached clip before the package is read.
 */
#include "platform/package/PackageMedia.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/template/PictureCache.h"

namespace sl {

TextureRef loadTexture(Engine& engine, Package& package, std::string_view name) {
    return engine.service<PictureCache>().texture(package, name);
}

AudioClipRef loadAudioClip(Engine& engine, Package& package, std::string_view name) {
    AudioDevice& audio = engine.service<AudioDevice>();
    // A package name can't contain '/', so different packages' names don't run together:
    // "book_1.en/door".
    const std::string key = package.name() + "/" + std::string(name);
    if (AudioClipRef cached = audio.findClip(key)) return cached;
    auto bytes = package.loadAudioBytes(name);
    if (!bytes) {
        logError("Sound \"{}\": {}", name, bytes.error());
        return nullptr;
    }
    return audio.loadClip(key, *bytes);
}

}  // namespace sl
