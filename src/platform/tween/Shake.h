#pragma once
// The offsets of shakes and punches as pure functions of progress, so a tween stores a few
// numbers instead of a list of points and the same seed always gives the same shake.
#include <cstdint>

#include "platform/core/Math.h"

namespace sl {

struct ShakeShape {
    Vec2 strength{1, 1};    // largest offset on each axis
    int vibrato = 10;       // direction changes per second
    float randomness = 90;  // degrees (0..180) each change may stray from straight back
    bool fadeOut = true;    // the offsets shrink to nothing by the end
    std::uint32_t seed = 0;
};

// Offset at progress t (0..1) of a shake lasting `duration` seconds. It is zero at 0 and at 1.
// With `oneAxis` the shake runs along x only and alternates sign (for rotation).
Vec2 shakeOffset(const ShakeShape& shape, double duration, float t, bool oneAxis);

struct PunchShape {
    Vec2 punch{1, 1};      // offset at the first peak
    int vibrato = 10;      // swings over the whole punch
    float elasticity = 1;  // 0..1: how far the swings go past the start on the way back
};

// Offset at progress t (0..1) of a punch; it decays to zero at 1.
Vec2 punchOffset(const PunchShape& shape, float t);

}  // namespace sl
