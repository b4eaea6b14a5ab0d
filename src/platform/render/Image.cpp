#include "platform/render/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/DrawState.h"

namespace sl {

void Image::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::setNativeSize() {
    if (sprite_.valid()) node().setSize(sprite_.pixelSize());
}

RectF Image::drawRect(bool inWorld) const {
    RectF rect;
    if (inWorld && sprite_.valid()) {
        const float ppu = sprite_.pixelsPerUnit > 0 ? sprite_.pixelsPerUnit : 100.0f;
        const Vec2 size = sprite_.pixelSize() * (1.0f / ppu);
        rect = {-sprite_.pivot.x * size.x, -sprite_.pivot.y * size.y, size.x, size.y};
    } else {
        rect = nodeRect(node());
    }
    if (preserveAspect_ && sprite_.valid() && !rect.empty()) {
        const Vec2 px = sprite_.pixelSize();
        if (px.x > 0 && px.y > 0) {
            const float s = std::min(rect.w / px.x, rect.h / px.y);
            const float w = px.x * s, h = px.y * s;
            rect = {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
        }
    }
    return rect;
}

bool Image::addDrawState(DrawState& state, std::uint64_t frame) const {
    // What spriteToDraw would pick: the picture, or the one shown before while it loads.
    const Texture* picture = sprite_.texture.get();
    bool ready = picture && picture->readyToDraw(frame);
    bool shownReady = !ready && shown_.texture && shown_.texture->readyToDraw(frame);
    state.add(picture).add(ready).add(shown_.texture.get()).add(shownReady);
    const RectF& r = sprite_.rect;
    state.add(r.x).add(r.y).add(r.w).add(r.h).add(sprite_.pivot).add(sprite_.pixelsPerUnit);
    state.add(sprite_.border.left).add(sprite_.border.bottom).add(sprite_.border.right)
        .add(sprite_.border.top);
    state.add(color_).add(static_cast<int>(type_)).add(static_cast<int>(fillMethod_))
        .add(fillAmount_).add(fillOrigin_).add(fillClockwise_).add(preserveAspect_).add(flipX_)
        .add(drawEmptyAsColor_);
    return true;
}

bool Image::hitTest(Vec2 local, bool inWorld) const {
    return drawRect(inWorld).contains(local);
}

void Image::draw(DrawContext& context) {
    const RectF rect = drawRect(context.inWorld());
    if (!sprite_.valid()) {
        if (drawEmptyAsColor_) context.fillRect(rect, color_);
        return;
    }
    const Sprite* sprite = spriteToDraw(context.frame());
    if (!sprite) return;
    if (sprite != &sprite_) {
        context.drawTexture(*sprite->texture, rect, sprite->pixelRect(), color_, flipX_);
        return;
    }
    if (type_ == ImageType::sliced && sprite_.border.any()) {
        drawSliced(context, rect, color_);
    } else if (type_ == ImageType::filled && fillAmount_ < 1) {
        drawFilled(context, rect, color_);
    } else {
        context.drawTexture(*sprite_.texture, rect, sprite_.pixelRect(), color_, flipX_);
    }
}

const Sprite* Image::spriteToDraw(std::uint64_t frame) {
    if (sprite_.texture->readyToDraw(frame)) {
        if (!sprite_.texture->fed())
            shown_ = {};
        else if (shown_.texture != sprite_.texture)
            shown_ = sprite_;
        return &sprite_;
    }
    if (shown_.texture && shown_.texture->readyToDraw(frame)) return &shown_;
    return nullptr;
}

void Image::drawSliced(DrawContext& context, RectF rect, Color tint) const {
    const RectF src = sprite_.pixelRect();
    const Borders& b = sprite_.border;
    // Borders are texture pixels; a UI unit is one pixel, a world unit pixelsPerUnit pixels.
    const float unit = context.inWorld() ? 1.0f / std::max(sprite_.pixelsPerUnit, 1e-3f) : 1.0f;
    // Mirrored, the picture's right border lands on the left of the rectangle.
    float left = (flipX_ ? b.right : b.left) * unit, right = (flipX_ ? b.left : b.right) * unit;
    float bottom = b.bottom * unit, top = b.top * unit;
    if (left + right > rect.w && left + right > 0) {
        const float s = rect.w / (left + right);
        left *= s, right *= s;
    }
    if (bottom + top > rect.h && bottom + top > 0) {
        const float s = rect.h / (bottom + top);
        bottom *= s, top *= s;
    }
    const std::array<float, 4> xs{rect.x, rect.x + left, rect.x + rect.w - right, rect.x + rect.w};
    const std::array<float, 4> ys{rect.y, rect.y + bottom, rect.y + rect.h - top, rect.y + rect.h};
    const std::array<float, 4> sx{src.x, src.x + b.left, src.x + src.w - b.right, src.x + src.w};
    // Texture rows run downwards: the top border comes first.
    const std::array<float, 4> sy{src.y, src.y + b.top, src.y + src.h - b.bottom, src.y + src.h};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const RectF piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            const int si = flipX_ ? 2 - i : i;
            const RectF source{sx[si], sy[2 - j], sx[si + 1] - sx[si], sy[3 - j] - sy[2 - j]};
            if (piece.empty() || source.empty()) continue;
            context.drawTexture(*sprite_.texture, piece, source, tint, flipX_);
        }
    }
}

void Image::drawFilled(DrawContext& context, RectF rect, Color tint) const {
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::radial360) {
        drawRadial(context, rect, tint);
        return;
    }
    const RectF src = sprite_.pixelRect();
    const float a = fillAmount_;
    RectF piece = rect, source = src;
    if (fillMethod_ == FillMethod::horizontal) {
        const bool fromRight = fillOrigin_ == static_cast<int>(FillOrigin::right);
        piece.w = rect.w * a;
        if (fromRight) piece.x = rect.x + rect.w - piece.w;
        // The part of the picture shown is the part that sits there on screen.
        const bool sourceFromRight = fromRight != flipX_;
        source.w = src.w * a;
        if (sourceFromRight) source.x = src.x + src.w - source.w;
    } else {
        const bool fromTop = fillOrigin_ == static_cast<int>(FillOrigin::top);
        piece.h = rect.h * a;
        if (fromTop) piece.y = rect.y + rect.h - piece.h;
        source.h = src.h * a;
        if (!fromTop) source.y = src.y + src.h - source.h;
    }
    context.drawTexture(*sprite_.texture, piece, source, tint, flipX_);
}

void Image::drawRadial(DrawContext& context, RectF rect, Color tint) const {
    static constexpr float startAngles[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = startAngles[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = fillAmount_ * 360.0f * (fillClockwise_ ? -1.0f : 1.0f);
    const RectF src = sprite_.pixelRect();
    const float tw = static_cast<float>(sprite_.texture->width());
    const float th = static_cast<float>(sprite_.texture->height());
    const Vec2 centre{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};

    // Angles are taken in the unit square, so an eighth of a fill reaches a corner whatever
    // the rectangle's shape.
    auto vertexAt = [&](Vec2 sq) {
        float u = (sq.x + 1) * 0.5f;
        if (flipX_) u = 1 - u;
        const float v = 1 - (sq.y + 1) * 0.5f;
        return DrawVertex{{centre.x + sq.x * rect.w * 0.5f, centre.y + sq.y * rect.h * 0.5f},
                          {(src.x + u * src.w) / tw, (src.y + v * src.h) / th},
                          tint};
    };
    auto edgePoint = [](float degrees) {
        const float r = degToRad(degrees);
        const float c = std::cos(r), s = std::sin(r);
        const float m = std::max(std::abs(c), std::abs(s));
        return Vec2{c / m, s / m};
    };
    // The centre, the start, at most four corners and the end: a fan of at most five
    // triangles, on the stack so that a running countdown draws without allocating.
    std::array<DrawVertex, 8> vertices;
    std::size_t count = 0;
    vertices[count++] = vertexAt({0, 0});
    vertices[count++] = vertexAt(edgePoint(start));
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    const float end = start + sweep;
    // Corners lie at 45° + k·90°; visit those strictly inside the sweep, in order.
    float corner = dir > 0 ? std::floor((start - 45) / 90) * 90 + 45 + 90
                           : std::ceil((start - 45) / 90) * 90 + 45 - 90;
    for (; (dir > 0 ? corner < end : corner > end) && count + 1 < vertices.size(); corner += dir * 90)
        vertices[count++] = vertexAt(edgePoint(corner));
    vertices[count++] = vertexAt(edgePoint(end));
    std::array<int, 3 * (vertices.size() - 2)> indices;
    std::size_t used = 0;
    for (int i = 1; i + 1 < static_cast<int>(count); ++i) {
        indices[used++] = 0;
        indices[used++] = i;
        indices[used++] = i + 1;
    }
    context.drawTriangles(sprite_.texture.get(), std::span(vertices.data(), count),
                          std::span<const int>(indices.data(), used));
}

}  // namespace sl
