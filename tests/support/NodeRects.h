#pragma once
// Where things are drawn, as rectangles in the scene's units: layout tests compare them to
// find pictures, bubbles and plates that overlap.
#include <algorithm>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/Image.h"

namespace sl::testing {

// An axis-aligned box around a node's local rectangle carried through its world transform.
inline RectF worldBox(const Node& node, RectF local) {
    Affine world = node.worldTransform();
    Vec2 corners[] = {world.apply({local.x, local.y}), world.apply({local.x + local.w, local.y}),
                      world.apply({local.x, local.y + local.h}),
                      world.apply({local.x + local.w, local.y + local.h})};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (Vec2 c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    return {left, bottom, right - left, top - bottom};
}

// The box around every picture drawn under `root` (itself included): active images with a
// picture, or a visible plain colour.
inline RectF drawnBox(const Node& root) {
    std::vector<Image*> images;
    root.getComponentsInChildren(images, false);
    RectF box;
    bool any = false;
    for (Image* image : images) {
        bool drawn = image->sprite().valid() || (image->drawEmptyAsColor() && image->alpha() > 0);
        if (!drawn || !image->node().activeInHierarchy()) continue;
        RectF r = worldBox(image->node(), image->drawRect(false));
        if (r.empty()) continue;
        if (!any) {
            box = r;
            any = true;
            continue;
        }
        float right = std::max(box.x + box.w, r.x + r.w), top = std::max(box.y + box.h, r.y + r.h);
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.w = right - box.x;
        box.h = top - box.y;
    }
    return box;
}

inline bool overlap(RectF a, RectF b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace sl::testing
