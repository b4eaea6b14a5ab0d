#include "platform/render/Sprite.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace sl {
namespace {

bool allOpaque(SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

void mirror(SDL_Surface* s, bool flipH, bool flipV) {
    auto* base = static_cast<Uint8*>(s->pixels);
    if (flipH)
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(base + y * s->pitch);
            std::reverse(row, row + s->w);
        }
    if (flipV)
        for (int top = 0, bottom = s->h - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(base + top * s->pitch, base + top * s->pitch + s->w * 4,
                             base + bottom * s->pitch);
}

// Enough for a few nine-sliced bubbles of one picture at a few sizes.
constexpr std::size_t maxCopies = 48;

}  // namespace

Texture::Texture(SDL_Texture* texture, int width, int height, std::string name, SDL_Surface* pixels)
    : texture_(texture), width_(width), height_(height), name_(std::move(name)), pixels_(pixels) {
    opaque_ = allOpaque(pixels_);
    // Copies are made from the raw pixels, never blended onto anything.
    if (pixels_) SDL_SetSurfaceBlendMode(pixels_, SDL_BLENDMODE_NONE);
}

Texture::~Texture() {
    release();
}

void Texture::release() {
    for (const ScaledCopy& c : copies_) SDL_DestroyTexture(c.texture);
    copies_.clear();
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (pixels_) SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
}

SDL_Texture* Texture::scaledCopy(SDL_Renderer* sdl, int srcX, int srcY, int srcW, int srcH, int w,
                                 int h, bool flipH, bool flipV, std::uint64_t frame) const {
    if (!pixels_ || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return nullptr;
    for (ScaledCopy& c : copies_)
        if (c.srcX == srcX && c.srcY == srcY && c.srcW == srcW && c.srcH == srcH && c.w == w &&
            c.h == h && c.flipH == flipH && c.flipV == flipV) {
            c.lastUsed = frame;
            return c.texture;
        }
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!scaled) return nullptr;
    const SDL_Rect src{srcX, srcY, srcW, srcH};
    if (srcW == w && srcH == h)
        SDL_LowerBlit(pixels_, const_cast<SDL_Rect*>(&src), scaled, nullptr);
    else
        SDL_SoftStretchLinear(pixels_, &src, scaled, nullptr);
    mirror(scaled, flipH, flipV);
    SDL_Texture* made = SDL_CreateTextureFromSurface(sdl, scaled);
    SDL_FreeSurface(scaled);
    if (!made) return nullptr;
    // Copies not drawn in this frame or the one before go first (a zooming camera would
    // otherwise pile up a full-screen copy per frame), then the least recently drawn.
    std::erase_if(copies_, [frame](const ScaledCopy& c) {
        if (c.lastUsed + 1 >= frame) return false;
        SDL_DestroyTexture(c.texture);
        return true;
    });
    if (copies_.size() >= maxCopies) {
        auto oldest = std::min_element(copies_.begin(), copies_.end(),
                                       [](const ScaledCopy& a, const ScaledCopy& b) {
                                           return a.lastUsed < b.lastUsed;
                                       });
        SDL_DestroyTexture(oldest->texture);
        copies_.erase(oldest);
    }
    copies_.push_back({srcX, srcY, srcW, srcH, w, h, flipH, flipV, made, frame});
    return made;
}

RectF Sprite::pixelRect() const {
    if (!rect.empty() || !texture) return rect;
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

}  // namespace sl
