#pragma once
// What a drawing component gets while the renderer draws its node: the node's placement on
// screen, the opacity of the alpha groups above it, and calls that draw in the node's own
// local units (UI: canvas units with y up; world: world units with y up).
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Resample.h"
#include "platform/render/Sprite.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sl {

class Node;
class Renderer;

// A vertex of a triangle list: a local position, a texture coordinate (0..1 of the whole
// texture, y down) and a colour that multiplies the texture.
struct DrawVertex {
    Vec2 position;
    Vec2 uv;
    Color color = Color::white();
};

class DrawContext {
  public:
    DrawContext(Renderer& renderer, SDL_Renderer* sdl);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    Renderer& renderer() const { return renderer_; }
    Node& node() const { return *node_; }
    // Local units of the node → screen pixels (origin top-left, y down).
    const Affine& transform() const { return transform_; }
    // True for nodes seen through the story camera, false for UI under a canvas.
    bool inWorld() const { return inWorld_; }
    // Product of the alpha groups above the node; every draw call multiplies colours by it.
    float alpha() const { return alpha_; }
    // The frame being drawn.
    std::uint64_t frame() const;

    // Draws `source` (texture pixels from the top-left; empty: the whole texture) stretched
    // over `local` (local units, bottom-left corner), tinted. flipX mirrors the picture.
    void drawTexture(const Texture& texture, RectF local, RectF source, Color tint,
                     bool flipX = false);
    // Triangles in local units; null texture draws plain colours. indices may be empty for
    // a plain triangle list.
    void drawTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                       std::span<const int> indices = {});
    void fillRect(RectF local, Color color);
    // Rectangles in screen pixels (y down, from the top-left), in one call.
    void fillScreenRects(std::span<const RectF> rects, Color color);
    // A run of screen pixels on row y, from x0 up to x1, whose opacity starts at `opacity` on
    // the first pixel and changes by `step` from each pixel to the next (clamped to 0..1).
    struct FadingRun {
        int y = 0, x0 = 0, x1 = 0;
        float opacity = 1, step = 0;
    };
    // Runs of a colour, rows from the top, at most one a row: a soft edge in one blit, where
    // the software renderer would blend triangles of it several times slower.
    void fillFadingRuns(std::span<const FadingRun> runs, Color color);

    // Draws nothing outside the screen bounding box of a local rectangle until popClip.
    // Clips nest (each is cut to the one around it).
    void pushClip(RectF local);
    void popClip();

    // Makes a texture for this renderer from a surface (the surface stays the caller's).
    // The rich-text label makes its glyph textures this way.
    TextureRef createTexture(SDL_Surface* surface, std::string name = {});

    // Set by the renderer before each node is drawn.
    void beginNode(Node& node, const Affine& transform, float alpha, bool inWorld);

  private:
    void applyClip();
    void drawTurnedSoftware(const Texture& texture, RectF local, RectF source, bool flipX,
                            const SDL_Color& c);
    void drawSoftware(const Texture& texture, const SDL_Rect& src, float x0, float y0, float x1,
                      float y1, bool flipH, bool flipV, const SDL_Color& c);
    // Samples the picture for the pixels of `bounds` that show (see Resample.h) into a
    // screen-sized scratch texture and blends them from there; `fills`: every pixel of bounds
    // is the picture's.
    void drawResampled(const Texture& texture, PixelRect from, const Affine& toSource,
                       PixelRect bounds, bool fills, const SDL_Color& c);
    // Locks the screen-sized streaming texture that such pixels are written to on the part
    // of `area` that shows, narrowing `area` to it; null when none shows.
    SDL_Texture* lockScratch(PixelRect& area, PixelRows& rows);

    Renderer& renderer_;
    SDL_Renderer* sdl_;
    Node* node_ = nullptr;
    Affine transform_;
    float alpha_ = 1;
    bool inWorld_ = false;
    std::vector<PixelRect> clips_;
    SDL_Texture* scratch_ = nullptr;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::vector<float> scratchXY_;
    std::vector<int> scratchColors_;
    std::vector<float> scratchUV_;
};

}  // namespace sl
