#pragma once
// Reads how long a WAV or Ogg (Vorbis or Opus) file plays from its headers, without decoding.
#include <cstdint>
#include <optional>
#include <span>

namespace sl {

// Seconds, or nothing when the bytes are not a sound file this understands.
std::optional<double> probeAudioLength(std::span<const std::uint8_t> bytes);

}  // namespace sl
