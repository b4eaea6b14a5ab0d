#include "platform/template/DecodedPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/template/PlainPngDecoder.h"

namespace sl {

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {nullptr, std::nullopt, "the picture has no bytes"};
    DecodedPicture picture;
    if (decodePlainPng(bytes, picture)) return picture;
    SDL_Surface* decoded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!decoded) return {nullptr, std::nullopt, IMG_GetError()};
    if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888) return {decoded, std::nullopt, {}};
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!converted) return {nullptr, std::nullopt, SDL_GetError()};
    return {converted, std::nullopt, {}};
}

}  // namespace sl
