/*
 * Keeps a picture's pixels in one place at a time and prepares what gets drawn from them. Software
 * pictures start in the surface pixels_ and move into a streaming texture when sdlTexture() is
 * first called; the GPU renderer's go straight into texture_. Scaled or mirrored copies live in
 * copies_, which sizeSettled() and scaledCopy() share: an entry is either a made copy or just a
 * note that a size was drawn. The frame numbers passed in decide which entries go first.
 */
#include "platform/render/Sprite.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace sl {
namespace {

// ANDs a row's pixels together, so one see-through pixel shows in the top byte: 0x80FFFFFF among
// opaque ones leaves 0x80. Another pixel format or a null surface answers false, which costs only
// speed.
bool allOpaque(SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        Uint32 all = 0xFFFFFFFF;  // a row at a time, which the compiler vectorises
        for (int x = 0; x < s->w; ++x) all &= row[x];
        if ((all >> 24) != 0xFF) return false;
    }
    return true;
}

// Enough for a few nine-sliced bubbles of one picture at a few sizes.
constexpr std::size_t maxCopies = 48;

// The same part of the picture, mirrored the same way: drawn at another size, it is changing.
bool sameRegion(const Texture::CopyKey& a, const Texture::CopyKey& b) {
    return a.srcX == b.srcX && a.srcY == b.srcY && a.srcW == b.srcW && a.srcH == b.srcH &&
           a.flipH == b.flipH && a.flipV == b.flipV;
}

std::size_t bytesOf(SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

}  // namespace

// The picture's pixels for reading, wherever they are held: a surface seen through while the
// texture holding them is locked (for the software renderer, locking copies nothing).
class Texture::PixelView {
  public:
    // Only the software renderer's textures are locked: sdlTexture() makes them streaming, while
    // those install() makes from a surface are static and cannot be locked. A failed lock leaves
    // the view empty.
    explicit PixelView(const Texture& texture) : texture_(texture) {
        if (texture.pixels_) {
            surface_ = texture.pixels_;
        } else if (texture.software_ && texture.texture_ &&
                   SDL_LockTextureToSurface(texture.texture_, nullptr, &surface_) == 0) {
            locked_ = true;
            SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        } else {
            surface_ = nullptr;
        }
    }
    // Unlocking also frees the surface SDL lent for the lock, so it is not freed here; one taken
    // from pixels_ stays the texture's.
    ~PixelView() {
        if (locked_) SDL_UnlockTexture(texture_.texture_);
    }
    PixelView(const PixelView&) = delete;
    PixelView& operator=(const PixelView&) = delete;
    SDL_Surface* get() const { return surface_; }
    // None without pixels.
    PixelRows rows() const {
        if (!surface_) return {};
        // SDL counts the pitch in bytes, PixelRows in 32-bit words: 400 becomes 100.
        return {static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h,
                surface_->pitch / 4};
    }

  private:
    const Texture& texture_;
    SDL_Surface* surface_ = nullptr;
    bool locked_ = false;
};

Texture::Texture(SDL_Texture* texture, int width, int height, std::string name)
    : texture_(texture), software_(false), width_(width), height_(height), name_(std::move(name)) {}

Texture::Texture(SDL_Renderer* sdl, SDL_Surface* pixels, std::string name,
                 std::optional<bool> opaque)
    : sdl_(sdl),
      width_(pixels ? pixels->w : 0),
      height_(pixels ? pixels->h : 0),
      name_(std::move(name)),
      pixels_(pixels),
      opaque_(opaque) {
    // Copies are made from the raw pixels, never blended onto anything.
    if (pixels_) SDL_SetSurfaceBlendMode(pixels_, SDL_BLENDMODE_NONE);
}

Texture::Texture(SDL_Renderer* sdl, bool software, int width, int height, std::string name,
                 TextureFeeder* feeder)
    : sdl_(sdl),
      feeder_(feeder),
      software_(software),
      width_(width),
      height_(height),
      name_(std::move(name)) {}

Texture::~Texture() {
    release();
}

// Can run more than once; the destructor then finds nothing left. With feeder_ null, valid() turns
// false and a late install() just frees what it is given.
void Texture::release() {
    dropPixels();
    sdl_ = nullptr;
    feeder_ = nullptr;
}

// Copies go with the pixels they were sampled from. The pointers are cleared because resident()
// reads them, and failed_ is reset so that the next pixels get their own try at a texture.
void Texture::dropPixels() {
    for (const ScaledCopy& c : copies_)
        if (c.texture) SDL_DestroyTexture(c.texture);
    copies_.clear();
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (pixels_) SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
    failed_ = false;
}

bool Texture::readyToDraw(std::uint64_t frame) const {
    lastDrawn_ = std::max<std::uint64_t>(frame + 1, lastDrawn_);  // + 1: frame 0 is a frame
    if (!resident() && feeder_) feeder_->wanted(*this);
    return resident();
}

void Texture::install(SDL_Surface* pixels, std::optional<bool> opaque) {
    if (!pixels) return;
    // The surface is owned from the call on, so a refusal must free it too. The size has to match,
    // as width_ and height_ are fixed at construction.
    if (!feeder_ || !sdl_ || pixels->w != width_ || pixels->h != height_) {
        SDL_FreeSurface(pixels);
        return;
    }
    dropPixels();
    opaque_ = opaque;
    if (software_) {
        pixels_ = pixels;
        SDL_SetSurfaceBlendMode(pixels_, SDL_BLENDMODE_NONE);
        return;
    }
    texture_ = SDL_CreateTextureFromSurface(sdl_, pixels);
    SDL_FreeSurface(pixels);
    if (!texture_) {
        logError("Renderer: texture \"{}\" could not be made: {}", name_, SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
}

void Texture::evict() {
    if (feeder_) dropPixels();
}

bool Texture::opaque() const {
    // Scanned once and remembered until install() or setOpaque() replaces the answer.
    if (!opaque_) opaque_ = allOpaque(PixelView(*this).get());
    return *opaque_;
}

SDL_Texture* Texture::sdlTexture() const {
    // After one failure the answer stays null without another try or log line; the pixels are
    // kept, so scaled copies can still be made.
    if (texture_ || !pixels_ || !sdl_ || failed_) return texture_;
    // The pixels move into the texture, so that they are held once; a streaming texture, so
    // that copies can still be made from them.
    SDL_Texture* made = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!made || SDL_UpdateTexture(made, nullptr, pixels_->pixels, pixels_->pitch) != 0) {
        if (made) SDL_DestroyTexture(made);
        failed_ = true;
        logError("Renderer: texture \"{}\" could not be made: {}", name_, SDL_GetError());
        return nullptr;
    }
    SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
    texture_ = made;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    return texture_;
}

void Texture::readPixels(const std::function<void(const PixelRows&)>& use) const {
    // The rows are good only during the call: leaving this scope may unlock the texture they point
    // into.
    const PixelView view(*this);
    if (view.get()) use(view.rows());
}

SDL_Texture* Texture::scaledCopy(SDL_Renderer* sdl, const CopyKey& key, std::uint64_t frame) const {
    if (!hasPixels() || key.w <= 0 || key.h <= 0 || key.srcW <= 0 || key.srcH <= 0) return nullptr;
    for (ScaledCopy& c : copies_)
        if (c.key == key && c.texture) {
            c.lastUsed = frame;
            return c.texture;
        }
    SDL_Texture* made = makeCopy(sdl, key);
    if (!made) return nullptr;
    // Only a note without a texture can still have this key, since a made copy was returned above,
    // so there is nothing to destroy.
    std::erase_if(copies_, [&key](const ScaledCopy& c) { return c.key == key; });
    makeRoom(frame);
    copies_.push_back({key, made, frame, bytesOf(made)});
    return made;
}

// A size is settled when it has a copy, was also drawn in the frame before, or is not part of a
// changing series. Say 100 wide has a copy drawn in frame 10: 110 wide in frame 11 is noted and
// gives false; 110 again in frame 12 gives true, while 120 in frame 12 gives false.
bool Texture::sizeSettled(const CopyKey& key, std::uint64_t frame) const {
    if (!hasPixels()) return true;
    ScaledCopy* same = nullptr;
    bool resized = false;  // drawn at another size in this frame or the one before
    for (ScaledCopy& c : copies_) {
        if (c.key == key)
            same = &c;
        else if (sameRegion(c.key, key) && c.lastUsed + 1 >= frame)
            resized = true;
    }
    if (same && (same->texture || same->lastUsed + 1 == frame)) return true;
    if (!same && !resized) return true;
    if (same) {
        same->lastUsed = frame;
    } else {
        makeRoom(frame);
        copies_.push_back({key, nullptr, frame, 0});
    }
    return false;
}

std::size_t Texture::scaledCopyCount() const {
    return static_cast<std::size_t>(std::count_if(copies_.begin(), copies_.end(),
                                                  [](const ScaledCopy& c) { return c.texture; }));
}

std::size_t Texture::drawCopyBytes() const {
    std::size_t bytes = 0;
    for (const ScaledCopy& c : copies_) bytes += c.bytes;
    return bytes;
}

void Texture::dropIdleCopies(std::uint64_t frame) const {
    std::erase_if(copies_, [frame](const ScaledCopy& c) {
        // Written as a sum, since frame - 1 would wrap round at frame 0. In frame 10, entries from
        // 9 and 10 stay and 8 goes.
        if (c.lastUsed + 1 >= frame) return false;
        if (c.texture) SDL_DestroyTexture(c.texture);
        return true;
    });
}

SDL_Texture* Texture::makeCopy(SDL_Renderer* sdl, const CopyKey& key) const {
    // Sampled straight into the texture's own pixels, as the picture is drawn without a copy.
    SDL_Texture* made =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, key.w, key.h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!made || SDL_LockTexture(made, nullptr, &pixels, &pitch) != 0) {
        if (made) SDL_DestroyTexture(made);
        return nullptr;
    }
    const PixelView source(*this);
    const PixelRect from{key.srcX, key.srcY, key.srcW, key.srcH}, to{0, 0, key.w, key.h};
    // stretchMap() leads from the copy's pixels back to the picture's, so mirroring and scaling
    // happen in one sampling.
    resample(source.rows(), from, stretchMap(from, to, key.flipH, key.flipV),
             {static_cast<std::uint32_t*>(pixels), key.w, key.h, pitch / 4}, to);
    SDL_UnlockTexture(made);
    return made;
}

void Texture::makeRoom(std::uint64_t frame) const {
    // Copies not drawn in this frame or the one before go first, then the least recently drawn.
    dropIdleCopies(frame);
    // Each caller adds one entry, so dropping one is enough to stay within maxCopies.
    if (copies_.size() < maxCopies) return;
    auto oldest = std::min_element(
        copies_.begin(), copies_.end(),
        [](const ScaledCopy& a, const ScaledCopy& b) { return a.lastUsed < b.lastUsed; });
    if (oldest->texture) SDL_DestroyTexture(oldest->texture);
    copies_.erase(oldest);
}

RectF Sprite::pixelRect() const {
    if (!rect.empty() || !texture) return rect;
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

}  // namespace sl
