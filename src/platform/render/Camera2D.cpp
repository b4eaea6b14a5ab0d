/*
 * Builds the world-to-screen map from the camera node's placement and inverts it for the way back.
 */
#include "platform/render/Camera2D.h"

#include <algorithm>

#include "platform/core/Node.h"

namespace sl {

Affine Camera2D::worldToScreen(Vec2 screenSize) const {
    // Size 5.12 on a 1024-pixel-high screen gives k = 100.
    const float k = screenSize.y / (2.0f * std::max(orthographicSize_, 1e-4f));
    const Affine toPixels{k, 0, 0, -k, screenSize.x * 0.5f, screenSize.y * 0.5f};
    const Vec2 p = node().position();
    const Affine unroll = Affine::trs({0, 0}, -node().rotation(), {1, 1});
    const Affine unmove{1, 0, 0, 1, -p.x, -p.y};
    return toPixels * unroll * unmove;
}

Vec2 Camera2D::screenToWorld(Vec2 screenPoint, Vec2 screenSize) const {
    return worldToScreen(screenSize).inverse().apply(screenPoint);
}

}  // namespace sl
