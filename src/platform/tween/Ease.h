#pragma once
// Easing curves: how a tween's progress (0..1 of its time) maps to progress of its value.
// The back curves overshoot (below 0 or above 1) on purpose. Every curve maps 0 to exactly 0
// and 1 to exactly 1, so a tween lands exactly on its end value.
#include <cstdint>
#include <string_view>

namespace sl {

enum class Ease : std::uint8_t {
    linear,
    inQuad,
    outQuad,
    inOutQuad,
    inCubic,
    outCubic,
    inOutCubic,
    inExpo,
    outExpo,
    inOutExpo,
    inBack,
    outBack,
    inOutBack,
};

// The curve a tween uses unless told otherwise: a quick start that settles gently, which
// suits most moves and fades. Shakes and punches start linear (their own envelope shapes them).
inline constexpr Ease defaultEase = Ease::outQuad;

float evaluate(Ease ease, float t);
std::string_view easeName(Ease ease);

}  // namespace sl
