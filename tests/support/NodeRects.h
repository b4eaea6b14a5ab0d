#pragma once
// Where things are drawn, as rectangles in the scene's units: layout tests compare them (with
// `overlaps`) to find pictures, bubbles and plates that overlap.
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/render/BoxMath.h"

namespace sl::testing {

// An axis-aligned box around a node's local rectangle carried through its world transform.
inline RectF worldBox(const Node& node, RectF local) {
    return boxThrough(node.worldTransform(), local);
}

// The box around every picture drawn under `root` (itself included): active images with a
// picture, or a visible plain colour.
inline RectF drawnBox(const Node& root) {
    std::vector<Image*> images;
    root.getComponentsInChildren(images, false);
    RectF box;
    for (Image* image : images) {
        bool drawn = image->sprite().valid() || (image->drawEmptyAsColor() && image->alpha() > 0);
        if (drawn && image->node().activeInHierarchy())
            box = unite(box, worldBox(image->node(), image->drawRect(false)));
    }
    return box;
}

}  // namespace sl::testing
