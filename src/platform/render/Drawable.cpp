#include "platform/render/Drawable.h"

#include "platform/core/Node.h"

namespace sl {

RectF Drawable::nodeRect(const Node& node) {
    const Vec2 size = node.size(), pivot = node.pivot();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

bool Drawable::hitTest(Vec2 local, bool /*inWorld*/) const {
    return nodeRect(node()).contains(local);
}

}  // namespace sl
