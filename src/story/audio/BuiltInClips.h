#pragma once
// Sound clips among the built-in resources, by name without extension ("Sounds/SFX/click"
// is Sounds/SFX/click.ogg or .wav under the resources' root). A missing clip is null, with
// one log line per name.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace sl {

AudioClipRef loadBuiltInClip(std::string_view name);
// The file a built-in clip is read from, if there is one.
std::optional<std::filesystem::path> builtInClipFile(std::string_view name);

}  // namespace sl
