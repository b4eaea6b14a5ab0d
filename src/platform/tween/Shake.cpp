#include "platform/tween/Shake.h"

#include <algorithm>
#include <cmath>

namespace sl {
namespace {

// A well-mixed hash, so point k of a shake is random yet needs no stored state.
std::uint32_t mix(std::uint32_t seed, std::uint32_t k) {
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | k) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

float unit(std::uint32_t bits) {
    return static_cast<float>(bits >> 8) / static_cast<float>(1 << 24);
}

// Point k of n: each turns roughly back from the one before, straying by up to `randomness`.
Vec2 shakePoint(const ShakeShape& s, int k, int n, bool oneAxis) {
    if (k <= 0 || k >= n) return {0, 0};
    const float stray = (unit(mix(s.seed, static_cast<std::uint32_t>(k))) * 2 - 1) * s.randomness;
    const float start = oneAxis ? 0.0f : unit(mix(s.seed, 0)) * 360;
    const float angle = degToRad(start + 180.0f * static_cast<float>(k) + stray);
    const float fade = s.fadeOut ? static_cast<float>(n - k) / static_cast<float>(n) : 1.0f;
    if (oneAxis) return {s.strength.x * std::cos(angle) * fade, 0};
    return {s.strength.x * std::cos(angle) * fade, s.strength.y * std::sin(angle) * fade};
}

}  // namespace

Vec2 shakeOffset(const ShakeShape& shape, double duration, float t, bool oneAxis) {
    if (t <= 0 || t >= 1) return {0, 0};
    const int n = std::max(2, static_cast<int>(std::lround(shape.vibrato * duration)));
    const float at = t * static_cast<float>(n);
    const int k = std::min(static_cast<int>(at), n - 1);
    return lerp(shakePoint(shape, k, n, oneAxis), shakePoint(shape, k + 1, n, oneAxis),
                at - static_cast<float>(k));
}

Vec2 punchOffset(const PunchShape& shape, float t) {
    if (t <= 0 || t >= 1) return {0, 0};
    const int swings = std::max(1, shape.vibrato);
    // Half a sine wave per swing; the first comes close to the punch, the rest shrink away.
    float wave = std::sin(std::numbers::pi_v<float> * static_cast<float>(swings) * t);
    if (wave < 0) wave *= std::clamp(shape.elasticity, 0.0f, 1.0f);
    const float decay = 1 - t;
    return shape.punch * (wave * decay);
}

}  // namespace sl
