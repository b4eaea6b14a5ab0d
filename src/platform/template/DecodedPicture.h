#pragma once
// A picture file's bytes decoded into the renderer's drawing format (ARGB8888), on whatever
// thread asks. Plain PNG files (see PlainPngDecoder.h) are decoded straight into that format;
// the rest go through SDL_image and are converted, as before.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct SDL_Surface;

namespace sl {

struct DecodedPicture {
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the receiver; null on failure
    std::optional<bool> opaque;      // every pixel opaque, when decoding found out
    std::string error;               // why surface is null
};

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace sl
