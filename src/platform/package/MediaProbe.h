#pragma once
// Cheap checks that bytes are a picture or a sound the engine can read, without decoding
// them: the packer refuses a damaged file before it reaches a player.
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Result.h"

namespace sl {

struct ImageInfo {
    std::string format;  // "png" or "webp"
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// PNG: signature, IHDR, every chunk's CRC up to IEND. WebP: the RIFF header and its length.
Result<ImageInfo> probeImage(std::span<const std::uint8_t> bytes);

// OGG (Vorbis/Opus), WAV, FLAC or MP3 by their headers; the answer is the format's name.
Result<std::string> probeAudio(std::span<const std::uint8_t> bytes);

}  // namespace sl
