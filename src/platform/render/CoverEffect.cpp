#include "platform/render/CoverEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/DrawContext.h"

namespace sl {
namespace {

// Keeps the part of a convex polygon where keep(p) >= 0 (keep is linear in p).
template <class F>
std::vector<Vec2> clipPolygon(const std::vector<Vec2>& poly, F keep) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float ka = keep(a), kb = keep(b);
        if (ka >= 0) out.push_back(a);
        if ((ka >= 0) != (kb >= 0)) out.push_back(lerp(a, b, ka / (ka - kb)));
    }
    return out;
}

}  // namespace

void CoverEffect::drawCover(DrawContext& context, Vec2 screen) const {
    if (cutoff_ <= 0 || screen.x <= 0 || screen.y <= 0) return;
    if (cutoff_ >= 1) {
        context.fillRect({0, 0, screen.x, screen.y}, color_);
        return;
    }
    // d runs from 0 at the top-left corner to 1 at the bottom-right along the diagonal. The
    // cover is solid where d < edge - softness and fades out to edge.
    auto d = [&](Vec2 p) { return (p.x / screen.x + p.y / screen.y) * 0.5f; };
    const float edge = cutoff_ * (1 + softness_);
    const float solidEnd = edge - softness_;
    auto alphaAt = [&](Vec2 p) { return std::clamp((edge - d(p)) / softness_, 0.0f, 1.0f); };
    // The solid part as one span per pixel row: filled spans are many times cheaper than
    // triangles for the software renderer, and the cover is mostly solid as a reveal starts.
    // Each span ends on the pixel centre nearest the solid edge, where the band begins.
    std::vector<RectF> rows;
    for (int y = 0; y < static_cast<int>(screen.y); ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
        const float end = std::min(screen.x, screen.x * (2 * solidEnd - centre / screen.y));
        const float width = std::round(end);
        if (width > 0) rows.push_back({0, static_cast<float>(y), width, 1});
    }
    context.fillScreenRects(rows, color_);
    const std::vector<Vec2> screenQuad{{0, 0}, {screen.x, 0}, {screen.x, screen.y}, {0, screen.y}};
    const auto covered = clipPolygon(screenQuad, [&](Vec2 p) { return edge - d(p); });
    const auto band = clipPolygon(covered, [&](Vec2 p) { return d(p) - solidEnd; });
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    for (const auto* poly : {&band}) {
        if (poly->size() < 3) continue;
        const int first = static_cast<int>(vertices.size());
        for (Vec2 p : *poly) {
            Color c = color_;
            c.a *= alphaAt(p);
            // Screen pixels are y-down; the context's transform here is the identity.
            vertices.push_back({p, {}, c});
        }
        for (int i = 1; i + 1 < static_cast<int>(poly->size()); ++i)
            indices.insert(indices.end(), {first, first + i, first + i + 1});
    }
    context.drawTriangles(nullptr, vertices, indices);
}

}  // namespace sl
