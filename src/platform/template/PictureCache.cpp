#include "platform/template/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace sl {
namespace {

SDL_Surface* decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    // Converted here, on the worker, to the renderer's own format, so that making the
    // texture on the main thread is a plain copy.
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!decoded || decoded->format->format == SDL_PIXELFORMAT_ARGB8888) return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

// Decodes on up to eight threads; SDL_image's decoders keep no shared state once initialised.
std::vector<SDL_Surface*> decodeAll(const std::vector<std::vector<std::uint8_t>>& pictures) {
    std::vector<SDL_Surface*> surfaces(pictures.size(), nullptr);
    if (pictures.empty()) return surfaces;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    threads = std::min<unsigned>(threads, static_cast<unsigned>(pictures.size()));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < pictures.size(); i = next++) surfaces[i] = decode(pictures[i]);
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    return surfaces;  // the pool joins before the surfaces are read
}

}  // namespace

std::string PictureCache::keyOf(const AssetSource& source, std::string_view name) {
    return std::string(source.sourceName()) + "/" + std::string(name);
}

TextureRef PictureCache::find(const AssetSource& source, std::string_view name) const {
    auto it = textures_.find(keyOf(source, name));
    return it == textures_.end() ? nullptr : it->second.lock();
}

TextureRef PictureCache::remember(const std::string& key, TextureRef texture) {
    if (texture) textures_[key] = texture;
    return texture;
}

TextureRef PictureCache::texture(AssetSource& source, std::string_view name) {
    return preload(source, {std::string(name)}).front();
}

std::vector<TextureRef> PictureCache::preload(AssetSource& source, const std::vector<std::string>& names) {
    std::vector<TextureRef> result(names.size());
    std::vector<std::size_t> missing;
    std::vector<std::vector<std::uint8_t>> bytes;
    std::unordered_map<std::string_view, std::size_t> asked;  // a name given twice loads once
    std::vector<std::pair<std::size_t, std::size_t>> repeats;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if ((result[i] = find(source, names[i]))) continue;
        if (auto [it, fresh] = asked.emplace(names[i], i); !fresh) {
            repeats.emplace_back(i, it->second);
            continue;
        }
        auto loaded = source.loadImageBytes(names[i]);
        if (!loaded) {
            logError("Picture \"{}\" of {}: {}", names[i], source.sourceName(), loaded.error());
            continue;
        }
        missing.push_back(i);
        bytes.push_back(std::move(*loaded));
    }
    std::vector<SDL_Surface*> surfaces = decodeAll(bytes);
    Renderer& renderer = engine_.service<Renderer>();
    for (std::size_t k = 0; k < missing.size(); ++k) {
        const std::string& name = names[missing[k]];
        const std::string key = keyOf(source, name);
        if (!surfaces[k]) {
            logError("Picture \"{}\" of {} could not be decoded: {}", name, source.sourceName(), IMG_GetError());
            continue;
        }
        result[missing[k]] = remember(key, renderer.createTexture(surfaces[k], key));
        SDL_FreeSurface(surfaces[k]);
    }
    for (auto [copy, first] : repeats) result[copy] = result[first];
    return result;
}

}  // namespace sl
