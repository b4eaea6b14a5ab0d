/*
 * Tests whether a local point lies in a box or circle moved by an offset, edges included.
 */
#include "platform/input/HitShape2D.h"

#include <cmath>

namespace sl {

bool HitBox2D::contains(Vec2 local) const {
    const Vec2 d = local - offset_;
    return std::abs(d.x) <= size_.x * 0.5f && std::abs(d.y) <= size_.y * 0.5f;
}

bool HitCircle2D::contains(Vec2 local) const {
    return (local - offset_).length() <= radius_;
}

}  // namespace sl
