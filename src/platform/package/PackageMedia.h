#pragma once
// Pictures and sounds of a package as the engine uses them: a texture (shared with every
// template instance that names the same picture) and an audio clip (cached by the sound
// service under "package/name"). Null when the package lacks the asset or it cannot be read,
// with one log line.
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/package/Package.h"
#include "platform/render/Sprite.h"

namespace sl {

TextureRef loadTexture(Engine& engine, Package& package, std::string_view name);
AudioClipRef loadAudioClip(Engine& engine, Package& package, std::string_view name);

}  // namespace sl
