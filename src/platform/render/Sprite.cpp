#include "platform/render/Sprite.h"

#include <SDL2/SDL.h>

namespace sl {

Texture::Texture(SDL_Texture* texture, int width, int height, std::string name)
    : texture_(texture), width_(width), height_(height), name_(std::move(name)) {}

Texture::~Texture() { release(); }

void Texture::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

RectF Sprite::pixelRect() const {
    if (!rect.empty() || !texture) return rect;
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

}  // namespace sl
