/*
 * Renders a text run to a texture the first time it is asked for and serves later requests from a
 * map.
 */
#include "platform/richtext/TextRunCache.h"

#include <SDL_ttf.h>

#include "platform/core/Log.h"
#include "platform/render/DrawContext.h"
#include "platform/richtext/FontLibrary.h"

namespace sl {

TextureRef TextRunCache::get(DrawContext& context, FontFace& face, std::string_view text) {
    std::uint64_t id = face.id();
    // The id has a fixed size, so its raw bytes followed by the text cannot be confused with
    // another pair.
    key_.assign(reinterpret_cast<const char*>(&id), sizeof id);
    key_.append(text);
    if (auto it = runs_.find(key_); it != runs_.end()) return it->second;
    std::string terminated(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(face.font(), terminated.c_str(), SDL_Color{255, 255, 255, 255});
    // Failures are not stored, so the next request tries again.
    if (!surface) {
        logWarning("Text: cannot render \"{}\": {}", terminated, TTF_GetError());
        return nullptr;
    }
    TextureRef texture = context.createTexture(surface);
    SDL_FreeSurface(surface);
    ++rendered_;
    // A soft limit: runs still held elsewhere survive the trim, and the map may grow past it.
    if (runs_.size() >= keepAtMost) trim();
    runs_.emplace(key_, texture);
    return texture;
}

// Drops the runs that only the cache still holds.
void TextRunCache::trim() {
    std::erase_if(runs_, [](const auto& entry) { return entry.second.use_count() <= 1; });
}

}  // namespace sl
