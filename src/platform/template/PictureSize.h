#pragma once
// A picture's size read from its file header alone (PNG and WebP), so that a picture can be
// laid out before, or without, being decoded.
#include <cstdint>
#include <optional>
#include <span>

namespace sl {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// None when the bytes are not a PNG or WebP file whose header gives a plausible size.
std::optional<PictureSize> readPictureSize(std::span<const std::uint8_t> bytes);

}  // namespace sl
