/*
 * Turns draw calls in a node's local units into SDL render calls. beginNode comes first: it sets
 * the transform and opacity that the later calls share. Textures with readable pixels take a
 * software path of whole-pixel copies, either straight from the texture, from a copy kept at the
 * drawn size, or sampled into the scratch texture; the others go to SDL as copies or triangles.
 * Clips form a stack whose top entry limits both SDL's drawing and the part of the scratch texture
 * that is written.
 */
#include "platform/render/DrawContext.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/BoxMath.h"
#include "platform/render/Renderer.h"

namespace sl {
namespace {

// Clamping comes first so that a value outside 0..1 cannot wrap round in the byte; 0.5 becomes
// 127.5 and rounds to 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The group opacity goes into the alpha byte alone. The colour bytes stay unmultiplied, as SDL's
// blend mode multiplies them by alpha itself.
SDL_Color toSdl(Color c, float alpha) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alpha)};
}

// Mirrored transforms pass, so callers must sort the corners they get. A quarter turn does not
// pass, though it keeps rectangles upright.
bool axisAligned(const Affine& m) {
    return std::abs(m.b) < 1e-5f && std::abs(m.c) < 1e-5f;
}

}  // namespace

DrawContext::DrawContext(Renderer& renderer, SDL_Renderer* sdl) : renderer_(renderer), sdl_(sdl) {}

// SDL frees a renderer's textures along with it, so this context has to be destroyed before the
// SDL renderer.
DrawContext::~DrawContext() {
    if (scratch_) SDL_DestroyTexture(scratch_);
}

// Clips the previous node left pushed are dropped here, so they cannot cut this one. SDL is only
// called when there was a clip to lift.
void DrawContext::beginNode(Node& node, const Affine& transform, float alpha, bool inWorld) {
    if (!clips_.empty()) {
        clips_.clear();
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
    node_ = &node;
    transform_ = transform;
    alpha_ = alpha;
    inWorld_ = inWorld;
}

std::uint64_t DrawContext::frame() const {
    return renderer_.frameIndex();
}

void DrawContext::drawTexture(const Texture& texture, RectF local, RectF source, Color tint,
                              bool flipX) {
    if (local.empty() || !texture.readyToDraw(renderer_.frameIndex())) return;
    if (source.empty())
        source = {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};
    const SDL_Color c = toSdl(tint, alpha_);
    if (c.a == 0) return;
    if (axisAligned(transform_)) {
        // Local y runs up and screen y down, so the picture's top edge is at local.y + local.h.
        const Vec2 tl = transform_.apply({local.x, local.y + local.h});
        const Vec2 br = transform_.apply({local.x + local.w, local.y});
        // A mirroring transform and flipX cancel each other out, hence the comparison instead of
        // an or.
        const bool flipH = (tl.x > br.x) != flipX;
        const bool flipV = tl.y > br.y;
        const SDL_Rect src{
            static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
            static_cast<int>(std::lround(source.w)), static_cast<int>(std::lround(source.h))};
        if (texture.hasPixels()) {
            drawSoftware(texture, src, std::min(tl.x, br.x), std::min(tl.y, br.y),
                         std::max(tl.x, br.x), std::max(tl.y, br.y), flipH, flipV, c);
            return;
        }
        SDL_Texture* tex = texture.sdlTexture();
        if (!tex) return;
        SDL_FRect dst{std::min(tl.x, br.x), std::min(tl.y, br.y), std::abs(br.x - tl.x),
                      std::abs(br.y - tl.y)};
        // SDL keeps these values on the texture between draws, so each draw sets its own.
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        if (!flipH && !flipV) {
            SDL_RenderCopyF(sdl_, tex, &src, &dst);
        } else {
            int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(sdl_, tex, &src, &dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    if (texture.hasPixels()) {
        drawTurnedSoftware(texture, local, source, flipX, c);
        return;
    }
    // Texture coordinates are shares of the whole texture: a source from x = 50, 100 wide, in a
    // 200-pixel texture gives 0.25 to 0.75.
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    float u0 = source.x / tw, u1 = (source.x + source.w) / tw;
    const float v0 = source.y / th, v1 = (source.y + source.h) / th;
    if (flipX) std::swap(u0, u1);
    // The vertices carry the plain tint, because drawTriangles multiplies in alpha_; passing the
    // colour from toSdl would apply it twice.
    const DrawVertex quad[4] = {
        {{local.x, local.y + local.h}, {u0, v0}, tint},
        {{local.x + local.w, local.y + local.h}, {u1, v0}, tint},
        {{local.x + local.w, local.y}, {u1, v1}, tint},
        {{local.x, local.y}, {u0, v1}, tint},
    };
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(&texture, quad, indices);
}

void DrawContext::drawTurnedSoftware(const Texture& texture, RectF local, RectF source, bool flipX,
                                     const SDL_Color& c) {
    // Local units → source pixels (y down), then screen → local.
    const float sx = source.w / local.w, sy = source.h / local.h;
    // With local {0, 0, 2, 1} and source {0, 0, 200, 100} both scales are 100, and the local
    // top-left (0, 1) lands on source (0, 0). With flipX the x offset becomes 200, so the right
    // edge, x = 2, lands on column 0 instead.
    Affine toSource{flipX ? -sx : sx, 0, 0, -sy, 0, source.y + (local.y + local.h) * sy};
    toSource.tx = flipX ? source.x + (local.x + local.w) * sx : source.x - local.x * sx;
    const RectF onScreen = boxThrough(transform_, local);
    const float x0 = onScreen.x, y0 = onScreen.y, x1 = x0 + onScreen.w, y1 = y0 + onScreen.h;
    // Edges far off screen are pulled in to -1 and 1e5 before the casts, which keeps such values
    // within int. Nothing visible is lost, as lockScratch cuts the area to the screen.
    const int left = static_cast<int>(std::floor(std::max(x0, -1.0f))),
              top = static_cast<int>(std::floor(std::max(y0, -1.0f)));
    const PixelRect bounds{left, top, static_cast<int>(std::ceil(std::min(x1, 1e5f))) - left,
                           static_cast<int>(std::ceil(std::min(y1, 1e5f))) - top};
    const PixelRect from{
        static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
        static_cast<int>(std::lround(source.w)), static_cast<int>(std::lround(source.h))};
    // Each screen pixel goes back to local units and then to source pixels. fills is false because
    // the box around a turned picture also holds pixels outside it, which must be blended.
    drawResampled(texture, from, toSource * transform_.inverse(), bounds, false, c);
}

// Expects x0 <= x1 and y0 <= y1, with mirroring given only by the flips. An unscaled picture is
// copied directly; a scaled one is sampled afresh until its size has settled, then drawn from a
// kept copy.
void DrawContext::drawSoftware(const Texture& texture, const SDL_Rect& src, float x0, float y0,
                               float x1, float y1, bool flipH, bool flipV, const SDL_Color& c) {
    // Whole pixels. Pieces of a picture (nine-slice) have their edges rounded, so that they
    // meet without gaps or overlaps; a whole picture keeps its size as it moves (a shaking
    // camera), so that its copy at that size still serves.
    const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
    const bool whole =
        src.x == 0 && src.y == 0 && src.w == texture.width() && src.h == texture.height();
    // A picture from 10.4 to 20.6 that moves to 10.6 to 20.8 stays 10 wide when whole. As a piece
    // it goes from 21 - 10 = 11 to 21 - 11 = 10, following its rounded edges.
    const SDL_Rect dst{left, top,
                       static_cast<int>(whole ? std::lround(x1 - x0) : std::lround(x1) - left),
                       static_cast<int>(whole ? std::lround(y1 - y0) : std::lround(y1) - top)};
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    // A flip counts as scaling even at equal size, since the plain SDL_RenderCopy below cannot
    // mirror.
    const bool scaled = dst.w != src.w || dst.h != src.h || flipH || flipV;
    SDL_Texture* tex = nullptr;
    if (scaled) {
        // A copy at the drawn size pays while the picture stays put at that size; one larger
        // than a couple of screens (a zoomed background) would cost more than it saves.
        const Vec2 screen = renderer_.screenSize();
        // The key leaves out the position, so a picture that only moves keeps matching the same
        // copy.
        const Texture::CopyKey key{src.x, src.y, src.w, src.h, dst.w, dst.h, flipH, flipV};
        // Multiplying as double avoids int overflow for a hugely zoomed picture.
        const bool small = static_cast<double>(dst.w) * dst.h <= 2.0 * screen.x * screen.y;
        if (!small || !texture.sizeSettled(key, renderer_.frameIndex())) {
            const PixelRect from{src.x, src.y, src.w, src.h}, to{dst.x, dst.y, dst.w, dst.h};
            drawResampled(texture, from, stretchMap(from, to, flipH, flipV), to, true, c);
            return;
        }
        tex = texture.scaledCopy(sdl_, key, renderer_.frameIndex());
    } else {
        tex = texture.sdlTexture();
    }
    if (!tex) return;
    // Overwriting is right only if every pixel ends up fully opaque; otherwise the transparent
    // parts would replace what is already drawn.
    SDL_SetTextureBlendMode(
        tex, texture.opaque() && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    // The key already holds the source cut and the flips, so the scaled copy is drawn whole, while
    // the original still needs src.
    SDL_RenderCopy(sdl_, tex, scaled ? nullptr : &src, &dst);
}

void DrawContext::drawResampled(const Texture& texture, PixelRect from, const Affine& toSource,
                                PixelRect bounds, bool fills, const SDL_Color& c) {
    if (!texture.hasPixels()) return;
    PixelRect area = bounds;
    PixelRows target;
    SDL_Texture* tex = lockScratch(area, target);
    if (!tex) return;
    // Must use the area after lockScratch has narrowed it. For bounds starting at x = -50 the area
    // starts at 0, and target column 0 then samples what belongs at screen column 0.
    const Affine fromArea{1, 0, 0, 1, static_cast<float>(area.x), static_cast<float>(area.y)};
    texture.readPixels([&](const PixelRows& source) {
        resample(source, from, toSource * fromArea, target, {0, 0, area.w, area.h});
    });
    // The pixels written reach the texture on unlocking, so the copy to the screen has to come
    // after it.
    SDL_UnlockTexture(tex);
    const bool opaque = fills && c.a == 255 && texture.opaque();
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    // The scratch texture is as large as the screen and each pixel sits at its own screen
    // position, so one rectangle serves as source and destination.
    SDL_RenderCopy(sdl_, tex, &rect, &rect);
}

// Needs the runs sorted by y: the first and last give the rows to lock, and the loop moves through
// the runs once without going back.
void DrawContext::fillFadingRuns(std::span<const FadingRun> runs, Color color) {
    if (runs.empty()) return;
    int x0 = runs.front().x0, x1 = runs.front().x1;
    for (const FadingRun& r : runs) x0 = std::min(x0, r.x0), x1 = std::max(x1, r.x1);
    PixelRect area{x0, runs.front().y, x1 - x0, runs.back().y + 1 - runs.front().y};
    PixelRows target;
    SDL_Texture* tex = lockScratch(area, target);
    if (!tex) return;
    const SDL_Color c = toSdl(color, alpha_);
    const std::uint32_t rgb = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    auto run = runs.begin();
    for (int j = 0; j < area.h; ++j) {
        std::uint32_t* out = target.row(j);
        // Locked memory need not hold the earlier pixels, so each row is cleared to transparent
        // first; rows without a run stay that way.
        std::fill(out, out + area.w, 0u);
        // Row j of the target is screen row area.y + j. Runs above a narrowed area are passed over
        // by the loop below.
        const int y = area.y + j;
        while (run != runs.end() && run->y < y) ++run;
        if (run == runs.end() || run->y != y) continue;
        const int begin = std::max(run->x0, area.x), end = std::min(run->x1, area.x + area.w);
        for (int x = begin; x < end; ++x) {
            // Counted from the run's own start, not from the cut one: a run from x0 = -3 with
            // opacity 1 and step -0.1 shows 0.7 at x = 0.
            const float opacity = std::clamp(run->opacity + run->step * (x - run->x0), 0.0f, 1.0f);
            out[x - area.x] = static_cast<std::uint32_t>(std::lround(opacity * c.a)) << 24 | rgb;
        }
    }
    SDL_UnlockTexture(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // The pixels already hold the colour and opacity. Values left by drawResampled on this shared
    // texture would otherwise multiply in again.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    SDL_RenderCopy(sdl_, tex, &rect, &rect);
}

// A non-null result is locked and the caller must unlock it before drawing. Callers have to work
// from the narrowed area, as rows covers just that part.
SDL_Texture* DrawContext::lockScratch(PixelRect& area, PixelRows& rows) {
    const Vec2 size = renderer_.screenSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    area = intersect(area, {0, 0, width, height});
    // The top clip is enough, because pushClip has already cut it to those around it.
    if (!clips_.empty()) area = intersect(area, clips_.back());
    if (area.empty()) return nullptr;
    // A new screen size replaces the texture; after a failed creation scratch_ is null, so the
    // next call tries again.
    if (!scratch_ || scratchWidth_ != width || scratchHeight_ != height) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratch_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        scratchWidth_ = width, scratchHeight_ = height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    // Locking waits for the draws already queued from the scratch texture.
    if (!scratch_ || SDL_LockTexture(scratch_, &rect, &pixels, &pitch) != 0) return nullptr;
    // The pitch is in bytes and a pixel takes four, so the row stride can exceed area.w.
    rows = {static_cast<std::uint32_t*>(pixels), area.w, area.h, pitch / 4};
    return scratch_;
}

void DrawContext::drawTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                                std::span<const int> indices) {
    if (vertices.empty()) return;
    SDL_Texture* tex = nullptr;
    if (texture) {
        if (!texture->readyToDraw(renderer_.frameIndex())) return;
        tex = texture->sdlTexture();
        if (!tex) return;
        // The tint is in the vertex colours, so a tint left on the texture by an earlier draw must
        // be reset.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // vertex colours may carry alpha
    }
    const std::size_t n = vertices.size();
    // The arrays are members so that their storage is reused from call to call.
    scratchXY_.resize(n * 2);
    scratchUV_.resize(n * 2);
    scratchColors_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = transform_.apply(vertices[i].position);
        scratchXY_[i * 2] = p.x;
        scratchXY_[i * 2 + 1] = p.y;
        scratchUV_[i * 2] = vertices[i].uv.x;
        scratchUV_[i * 2 + 1] = vertices[i].uv.y;
        const SDL_Color c = toSdl(vertices[i].color, alpha_);
        // The colour's four bytes are stored in an int, which is why the call below passes
        // sizeof(int) as the colour stride.
        std::memcpy(&scratchColors_[i], &c, sizeof c);
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    // SDL gets points already in screen pixels. Without indices it takes the vertices three at a
    // time.
    SDL_RenderGeometryRaw(sdl_, tex, scratchXY_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(scratchColors_.data()), sizeof(int),
                          tex ? scratchUV_.data() : nullptr, 2 * sizeof(float), static_cast<int>(n),
                          indices.empty() ? nullptr : indices.data(),
                          static_cast<int>(indices.size()), sizeof(int));
}

void DrawContext::fillRect(RectF local, Color color) {
    if (local.empty()) return;
    if (axisAligned(transform_)) {
        const SDL_Color c = toSdl(color, alpha_);
        if (c.a == 0) return;
        const Vec2 tl = transform_.apply({local.x, local.y + local.h});
        const Vec2 br = transform_.apply({local.x + local.w, local.y});
        SDL_FRect dst{std::min(tl.x, br.x), std::min(tl.y, br.y), std::abs(br.x - tl.x),
                      std::abs(br.y - tl.y)};
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(sdl_, &dst);
        return;
    }
    const DrawVertex quad[4] = {{{local.x, local.y}, {}, color},
                                {{local.x + local.w, local.y}, {}, color},
                                {{local.x + local.w, local.y + local.h}, {}, color},
                                {{local.x, local.y + local.h}, {}, color}};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(nullptr, quad, indices);
}

// Ignores the node's transform but still applies its opacity.
void DrawContext::fillScreenRects(std::span<const RectF> rects, Color color) {
    const SDL_Color c = toSdl(color, alpha_);
    if (c.a == 0 || rects.empty()) return;
    std::vector<SDL_FRect> screenRects;
    screenRects.reserve(rects.size());
    for (const RectF& r : rects) screenRects.push_back({r.x, r.y, r.w, r.h});
    // At full alpha blending would change nothing, so it is skipped; the usual mode is put back
    // afterwards.
    SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectsF(sdl_, screenRects.data(), static_cast<int>(screenRects.size()));
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void DrawContext::pushClip(RectF local) {
    const RectF box = boxThrough(transform_, local);
    // Rounds outwards so that partly covered pixels stay visible: 10.3 to 20.2 becomes 10 to 21, a
    // width of 11.
    PixelRect r{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)), 0, 0};
    r.w = static_cast<int>(std::ceil(box.x + box.w)) - r.x;
    r.h = static_cast<int>(std::ceil(box.y + box.h)) - r.y;
    if (!clips_.empty()) r = intersect(r, clips_.back());
    clips_.push_back(r);
    applyClip();
}

void DrawContext::popClip() {
    // An extra pop does nothing, for instance when beginNode has already emptied the stack.
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void DrawContext::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const PixelRect& c = clips_.back();
    // SDL treats an empty clip rectangle as no clipping at all; clip to one pixel off screen.
    SDL_Rect r = c.w > 0 && c.h > 0 ? SDL_Rect{c.x, c.y, c.w, c.h} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(sdl_, &r);
}

TextureRef DrawContext::createTexture(SDL_Surface* surface, std::string name) {
    return renderer_.createTexture(surface, std::move(name));
}

}  // namespace sl
