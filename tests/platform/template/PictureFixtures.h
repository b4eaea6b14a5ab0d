#pragma once
// Pictures for the picture cache's tests: an asset source in memory and PNG files of one colour.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/template/AssetSource.h"

namespace sl::test {

// Pictures by name from memory, counting how often each is read.
struct MemorySource : AssetSource {
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> pictures;
    int reads = 0;
    std::string_view sourceName() const override { return "memory"; }
    Result<std::vector<std::uint8_t>> loadImageBytes(std::string_view name) override {
        ++reads;
        auto it = pictures.find(name);
        if (it == pictures.end()) return Error{"no picture " + std::string(name)};
        return it->second;
    }
};

// A w×h opaque PNG of one colour.
inline std::vector<std::uint8_t> solidPng(int w, int h, std::uint8_t r, std::uint8_t g,
                                          std::uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace sl::test
