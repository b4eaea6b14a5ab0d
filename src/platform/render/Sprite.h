#pragma once
// Pictures as the drawing code sees them: a texture (opaque, owned by the renderer), and a
// sprite, which is a rectangle of a texture with nine-slice borders and a pivot.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Resample.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sl {

// A rectangle; x, y is its bottom-left corner in local (y-up) units, or its top-left corner
// in texture pixels (y-down), as each use says.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    friend constexpr bool operator==(const RectF&, const RectF&) = default;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Nine-slice borders in texture pixels.
struct Borders {
    float left = 0, bottom = 0, right = 0, top = 0;
    friend constexpr bool operator==(const Borders&, const Borders&) = default;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Texture;

// Keeps the pixels of pictures that come and go (the picture cache): told when one that is
// not in memory is about to be drawn.
class TextureFeeder {
  public:
    virtual void wanted(const Texture& texture) = 0;

  protected:
    ~TextureFeeder() = default;
};

// A picture in video memory. Made only by the Renderer; shared by the sprites that use it.
// When the renderer goes away first the texture turns empty and draws nothing.
// A fed texture knows its size from the start but holds pixels only while its feeder keeps
// them: drawing one that is not in memory draws nothing and asks the feeder for it.
class Texture {
  public:
    // A texture made now (the GPU renderer's).
    Texture(SDL_Texture* texture, int width, int height, std::string name);
    // The software renderer's: it draws from pixels (ARGB8888, owned). They move into the SDL
    // texture of the picture at its own size when it is first drawn so, since many loaded
    // pictures are drawn scaled or not at all; either holds them, never both. opaque, when
    // known, saves a scan of the pixels.
    Texture(SDL_Renderer* sdl, SDL_Surface* pixels, std::string name,
            std::optional<bool> opaque = std::nullopt);
    // A fed texture of a known size, without pixels until install().
    Texture(SDL_Renderer* sdl, bool software, int width, int height, std::string name,
            TextureFeeder* feeder);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    bool valid() const { return resident() || feeder_ != nullptr; }
    // Its pixels come and go with its feeder.
    bool fed() const { return feeder_ != nullptr; }
    // Its pixels are in memory now.
    bool resident() const { return texture_ != nullptr || pixels_ != nullptr; }
    // Called as it is drawn in frame `frame`: true when it can be drawn now; otherwise its
    // feeder is told (which, when frames must repeat exactly, may install it before answering).
    bool readyToDraw(std::uint64_t frame) const;
    // The frame it was last drawn in, or asked to be (0: never).
    std::uint64_t lastDrawn() const { return lastDrawn_; }
    // Bytes its pixels take while in memory.
    std::size_t pixelBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }
    // A fed texture takes decoded pixels (ARGB8888, owned from here on) of its size.
    void install(SDL_Surface* pixels, std::optional<bool> opaque);
    // A fed texture lets its pixels go, keeping its size.
    void evict();
    // Every pixel fully opaque (found from the kept pixels on first ask, or told): drawn
    // without blending while its tint is opaque, which the software renderer copies several
    // times faster.
    bool opaque() const;
    void setOpaque(bool opaque) { opaque_ = opaque; }

    // For code inside src/platform only.
    // The SDL texture at the picture's own size; made now if not yet (null if it cannot be).
    SDL_Texture* sdlTexture() const;
    void release();
    // Drawn by the software renderer from pixels it can read (see copies below).
    bool hasPixels() const { return software_ && resident(); }
    // Calls `use` with the pixels for reading, wherever they are held (not without pixels).
    void readPixels(const std::function<void(const PixelRows&)>& use) const;
    // The software renderer blends a picture fast only at its own size and upright, so it
    // draws a scaled or mirrored picture from a copy made once at the size drawn.
    struct CopyKey {
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0, w = 0, h = 0;
        bool flipH = false, flipV = false;
        friend bool operator==(const CopyKey&, const CopyKey&) = default;
    };
    // Null without pixels.
    SDL_Texture* scaledCopy(SDL_Renderer* sdl, const CopyKey& key, std::uint64_t frame) const;
    // False while the picture is drawn at a new size every frame (a zoom): a copy per size
    // would be made and dropped each frame, so it is sampled as drawn instead. Noted as drawn
    // so in `frame`.
    bool sizeSettled(const CopyKey& key, std::uint64_t frame) const;
    std::size_t scaledCopyCount() const;
    // Bytes held besides the pixels: the copies.
    std::size_t drawCopyBytes() const;
    // Lets those go unless drawn in this frame or the one before (they are made again when
    // needed).
    void dropIdleCopies(std::uint64_t frame) const;
    // Bytes of pixels held for drawing, the picture's own included: what the software
    // renderer holds for it now.
    std::size_t heldBytes() const { return (resident() ? pixelBytes() : 0) + drawCopyBytes(); }

  private:
    struct ScaledCopy {
        CopyKey key;
        SDL_Texture* texture;  // null: drawn at this size without a copy
        std::uint64_t lastUsed;
        std::size_t bytes;
    };
    class PixelView;
    SDL_Texture* makeCopy(SDL_Renderer* sdl, const CopyKey& key) const;
    void makeRoom(std::uint64_t frame) const;
    void dropPixels();
    mutable SDL_Texture* texture_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;  // makes texture_ from pixels_ on first use
    TextureFeeder* feeder_ = nullptr;
    bool software_ = true;  // the software renderer's: pixels in pixels_ or texture_
    mutable std::uint64_t lastDrawn_ = 0;
    int width_, height_;
    std::string name_;
    mutable SDL_Surface* pixels_ = nullptr;  // until they move into texture_
    mutable std::optional<bool> opaque_;
    mutable bool failed_ = false;  // texture_ could not be made; logged once
    mutable std::vector<ScaledCopy> copies_;
};
using TextureRef = std::shared_ptr<Texture>;

struct Sprite {
    TextureRef texture;
    // Sub-rectangle in texture pixels from the top-left; empty means the whole texture.
    RectF rect;
    Borders border;
    // 0..1 from the bottom-left of the rect; world sprites are placed around it.
    Vec2 pivot{0.5f, 0.5f};
    // World sprites are this many texture pixels per world unit.
    float pixelsPerUnit = 100;

    Sprite() = default;
    Sprite(TextureRef t) : texture(std::move(t)) {}  // NOLINT: a texture is a whole-picture sprite
    bool valid() const { return texture && texture->valid(); }
    // The rect in pixels with an empty one resolved to the whole texture.
    RectF pixelRect() const;
    Vec2 pixelSize() const {
        RectF r = pixelRect();
        return {r.w, r.h};
    }
};

}  // namespace sl
