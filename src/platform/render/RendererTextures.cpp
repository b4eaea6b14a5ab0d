// The renderer's textures: loading, the cache and making textures from pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace sl {

TextureRef Renderer::loadTexture(const std::string& path) {
    // A hit may be a null entry left by an earlier failure, so a bad path is not read from disk
    // again until forgetTexture drops it.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    SDL_Surface* surface = IMG_Load(path.c_str());
    return loadSurface(surface, path, "file");
}

TextureRef Renderer::loadTexture(const std::string& name, std::span<const std::uint8_t> bytes) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    SDL_Surface* surface = nullptr;
    // The stream reads the caller's bytes in place, and the final 1 makes IMG_Load_RW close it.
    // Empty input skips this and takes the failure path with a null surface.
    if (!bytes.empty())
        surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    return loadSurface(surface, name, "picture");
}

TextureRef Renderer::loadSurface(SDL_Surface* surface, const std::string& key, const char* what) {
    if (!surface) {
        // reported_ is separate from the cache and survives forgetTexture: a second failure under
        // the same key is retried but not logged again.
        if (reported_.insert(key).second)
            logWarning("Renderer: {} \"{}\" could not be read as an image: {}", what, key,
                       IMG_GetError());
        cache_[key] = nullptr;
        return nullptr;
    }
    return adopt(surface, true, key, true);
}

TextureRef Renderer::findTexture(const std::string& nameOrPath) const {
    auto it = cache_.find(nameOrPath);
    // Null means either an unknown name or one whose loading failed.
    return it == cache_.end() ? nullptr : it->second;
}

void Renderer::forgetTexture(const std::string& nameOrPath) {
    // Drops only the cache's reference; anyone still holding the texture keeps it. The next load
    // under this name reads the picture anew.
    cache_.erase(nameOrPath);
}

TextureRef Renderer::createTexture(int width, int height, std::span<const std::uint32_t> rgba,
                                   std::string name) {
    // Both sides are widened before multiplying, so large sizes do not overflow int. Surplus
    // pixels are accepted and ignored: 4x4 needs 16, and 20 will do.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        logError("Renderer: texture \"{}\" of {}x{} given {} pixels", name, width, height,
                 rgba.size());
        return nullptr;
    }
    // RGBA8888 names the channels within the 32-bit number, which is what 0xRRGGBBAA means on any
    // byte order. The surface only borrows `rgba`; passing it to adopt as not owned forces a copy,
    // so the span may go after the return.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) return nullptr;
    TextureRef texture = adopt(surface, false, std::move(name), false);
    SDL_FreeSurface(surface);
    return texture;
}

TextureRef Renderer::createTexture(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    return adopt(surface, false, std::move(name), false);
}

TextureRef Renderer::fedTexture(int width, int height, std::string name, TextureFeeder& feeder) {
    if (!sdl_ || width <= 0 || height <= 0) return nullptr;
    auto texture = std::make_shared<Texture>(sdl_, software_, width, height, std::move(name), &feeder);
    keep(texture, false);
    return texture;
}

TextureRef Renderer::adoptSurface(SDL_Surface* surface, std::string name,
                                  std::optional<bool> opaque) {
    if (!surface) return nullptr;
    return adopt(surface, true, std::move(name), false, opaque);
}

// With `owned` set, the surface is consumed on every path, failures included, so callers must not
// touch or free it afterwards. `opaque` reaches the texture only in software mode.
TextureRef Renderer::adopt(SDL_Surface* surface, bool owned, std::string name, bool cache,
                           std::optional<bool> opaque) {
    const int width = surface->w, height = surface->h;
    TextureRef texture;
    if (software_) {
        // Drawn from the pixels; its SDL texture is made on first use (see Texture).
        if (SDL_Surface* pixels = softwarePixels(surface, owned))
            texture = std::make_shared<Texture>(sdl_, pixels, name, opaque);
    } else if (sdl_) {
        if (SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(sdl_, surface)) {
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
            texture = std::make_shared<Texture>(sdlTexture, width, height, name);
        }
        if (owned) SDL_FreeSurface(surface);
    } else if (owned) {
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        // Without a renderer the null result is expected and stays silent.
        if (sdl_) logError("Renderer: texture \"{}\" could not be made: {}", name, SDL_GetError());
        return nullptr;
    }
    keep(texture, cache);
    return texture;
}

// The result belongs to the caller, and is null if the conversion fails. A surface that is not
// owned is always converted, even from ARGB8888, so a texture never shares pixels with someone
// else's surface. One with a colour key is converted too, which turns the key into alpha.
SDL_Surface* Renderer::softwarePixels(SDL_Surface* surface, bool owned) {
    // A surface of our own already in the drawing format is taken as it is, not copied.
    if (owned && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_HasColorKey(surface))
        return surface;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (owned) SDL_FreeSurface(surface);
    return pixels;
}

void Renderer::keep(const TextureRef& texture, bool cache) {
    // Dead entries are swept only once the list has doubled since the last sweep, which keeps the
    // cost per texture small: if 100 survive, the next sweep comes at 200. Up to 64 entries there
    // is none.
    if (live_.size() > 64 && live_.size() >= 2 * liveAfterPrune_) {
        std::erase_if(live_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
        liveAfterPrune_ = live_.size();
    }
    live_.push_back(texture);
    // The texture's own name is the key, so it must equal the one loadTexture looks up; an older
    // entry of that name is replaced.
    if (cache) cache_[texture->name()] = texture;
}

}  // namespace sl
