#include "platform/render/CoverEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/DrawContext.h"

namespace sl {

void CoverEffect::drawCover(DrawContext& context, Vec2 screen) const {
    if (cutoff_ <= 0 || screen.x <= 0 || screen.y <= 0) return;
    if (cutoff_ >= 1) {
        context.fillRect({0, 0, screen.x, screen.y}, color_);
        return;
    }
    // d runs from 0 at the top-left corner to 1 at the bottom-right along the diagonal. The
    // cover is solid where d < edge - softness and fades out to edge.
    const float edge = cutoff_ * (1 + softness_);
    const float solidEnd = edge - softness_;
    // Each pixel row: a solid span from the left, as filled rows (many times cheaper than
    // triangles for the software renderer, and the cover is mostly solid as a reveal starts),
    // then the band fading out along it. The solid span ends on the pixel centre nearest the
    // solid edge, where the band begins.
    std::vector<RectF> solid;
    std::vector<DrawContext::FadingRun> band;
    for (int y = 0; y < static_cast<int>(screen.y); ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
        const float along = centre / screen.y;  // the row's share of d, doubled
        const int solidWidth = static_cast<int>(
            std::clamp(std::round(screen.x * (2 * solidEnd - along)), 0.0f, screen.x));
        if (solidWidth > 0)
            solid.push_back({0, static_cast<float>(y), static_cast<float>(solidWidth), 1});
        const int fadeEnd =
            static_cast<int>(std::clamp(std::ceil(screen.x * (2 * edge - along)), 0.0f, screen.x));
        if (fadeEnd <= solidWidth) continue;
        const float d = ((static_cast<float>(solidWidth) + 0.5f) / screen.x + along) * 0.5f;
        band.push_back(
            {y, solidWidth, fadeEnd, (edge - d) / softness_, -1 / (2 * screen.x * softness_)});
    }
    context.fillScreenRects(solid, color_);
    context.fillFadingRuns(band, color_);
}

}  // namespace sl
