/*
 * Picks the smaller axis ratio, or 1 for a screen without area.
 */
#include "platform/render/Canvas.h"

#include <algorithm>

namespace sl {

float Canvas::scaleFor(Vec2 screenSize) {
    const float s = std::min(screenSize.x / referenceSize.x, screenSize.y / referenceSize.y);
    return s > 0 ? s : 1.0f;
}

}  // namespace sl
