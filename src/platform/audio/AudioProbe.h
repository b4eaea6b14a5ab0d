#pragma once
// Reads how long a WAV or Ogg (Vorbis or Opus) file plays from its headers, without decoding.
#include <cstdint>
#include <optional>
#include <span>

namespace sl {

// Seconds, or nothing when the bytes are not a sound file this understands.
std::optional<double> probeAudioLength(std::span<const std::uint8_t> bytes);

// True for an Ogg file that stops before its stream's end: its last page is incomplete or is
// not marked as the last (a download or copy cut short).
bool oggCutShort(std::span<const std::uint8_t> bytes);

}  // namespace sl
