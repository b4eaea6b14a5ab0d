#pragma once
// A picture file's bytes decoded into the renderer's drawing format (ARGB8888), on whatever
// thread asks. Plain PNG files (see PlainPngDecoder.h) are decoded straight into that format;
// other PNG and WebP files go through SDL_image and are converted. Only PNG and WebP are read
// (the only kinds a package may hold), and only up to the picture limits, checked from the
// file's header before any pixel memory is taken.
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

// The largest picture decoded (the art of our books is at most 2048 a side).
struct PictureLimits {
    std::uint32_t maxWidth = 2048;
    std::uint32_t maxHeight = 2048;
};

// The limits of every later decoding, on any thread (a game setting).
void setPictureLimits(PictureLimits limits);
PictureLimits pictureLimits();

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes);

}  // namespace sl
