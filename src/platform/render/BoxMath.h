#pragma once
// Axis-aligned boxes of rectangles carried through transforms, and the box around two boxes:
// what drawing, lists and placements measure on screen.
#include <algorithm>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace sl {

// The box around a rectangle carried through a transform.
inline RectF boxThrough(const Affine& m, RectF r) {
    const Vec2 corners[] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                            m.apply({r.x + r.w, r.y + r.h})};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (Vec2 c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    return {left, bottom, right - left, top - bottom};
}

// The box around both; an empty box counts as none.
inline RectF unite(RectF a, RectF b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const float right = std::max(a.x + a.w, b.x + b.w), top = std::max(a.y + a.h, b.y + b.h);
    const float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    return {left, bottom, right - left, top - bottom};
}

inline bool overlaps(RectF a, RectF b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace sl
