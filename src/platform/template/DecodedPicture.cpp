#include "platform/template/DecodedPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "platform/template/PictureSize.h"
#include "platform/template/PlainPngDecoder.h"

namespace sl {
namespace {

// Both sides in one word, so a decoding thread never sees half of a change.
std::atomic<std::uint64_t> limitWord{std::uint64_t{PictureLimits{}.maxWidth} << 32 |
                                     PictureLimits{}.maxHeight};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// SDL_image hands libpng whatever its reads give, past the end too, so a chunk that claims more
// bytes than the file holds can keep libpng reading forever. Every chunk up to IEND must fit.
bool pngChunksFit(std::span<const std::uint8_t> bytes) {
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = bigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) return false;
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
        at += 12 + std::size_t{length};
    }
    return false;
}

}  // namespace

void setPictureLimits(PictureLimits limits) {
    limitWord.store(std::uint64_t{limits.maxWidth} << 32 | limits.maxHeight);
}

PictureLimits pictureLimits() {
    const std::uint64_t word = limitWord.load();
    return {static_cast<std::uint32_t>(word >> 32), static_cast<std::uint32_t>(word)};
}

namespace {

// Why the bytes are not to be decoded at all, or "" when they may be.
std::string refusal(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    if (bytes.empty()) return "the picture has no bytes";
    const std::optional<PictureSize> size = readPictureSize(bytes);
    if (!size) return "not a PNG or WebP picture with a size in its header";
    const auto width = static_cast<std::uint32_t>(size->width);
    const auto height = static_cast<std::uint32_t>(size->height);
    if (width > limits.maxWidth || height > limits.maxHeight)
        return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
               ", larger than the limit of " + std::to_string(limits.maxWidth) + "x" +
               std::to_string(limits.maxHeight);
    if (bytes[0] == 0x89 && !pngChunksFit(bytes))
        return "the PNG is cut short (a chunk runs past its end)";
    return {};
}

}  // namespace

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes) {
    const PictureLimits limits = pictureLimits();
    if (std::string why = refusal(bytes, limits); !why.empty())
        return {nullptr, std::nullopt, std::move(why)};
    DecodedPicture picture;
    if (decodePlainPng(bytes, picture, limits)) return picture;
    // The decoder of the kind the header names (a size was read, so a PNG or a WebP):
    // SDL_image's own guess would try every kind it knows, SVG and TGA among them, on bytes
    // that only look like one.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return {nullptr, std::nullopt, SDL_GetError()};
    SDL_Surface* decoded = bytes[0] == 0x89 ? IMG_LoadPNG_RW(source) : IMG_LoadWEBP_RW(source);
    SDL_RWclose(source);
    if (!decoded) return {nullptr, std::nullopt, IMG_GetError()};
    if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888) return {decoded, std::nullopt, {}};
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!converted) return {nullptr, std::nullopt, SDL_GetError()};
    return {converted, std::nullopt, {}};
}

}  // namespace sl
