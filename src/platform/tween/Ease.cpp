/*
 * Computes easing curves from a few "in" formulas. evaluate() settles the two ends itself, then
 * picks a formula and, for the other variants, passes it to outOf() or inOutOf(), which mirror or
 * join it. A new curve needs an enumerator, a case in evaluate() and a name in easeName().
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace sl {
namespace {

// With this value the in curve dips to about -0.1 near t = 0.42.
constexpr float backOvershoot = 1.70158f;
// The in-out back curve overshoots by the same share on each half as the in and out curves.
constexpr float backOvershootInOut = backOvershoot * 1.525f;

// Turns the curve by half a turn, so it ends the way `in` starts: outQuad at 0.25 is 1 - 0.75 *
// 0.75 = 0.4375.
float outOf(float (*in)(float), float t) {
    return 1 - in(1 - t);
}
// Runs `in` at double speed and half height, then its mirror image. For inOutQuad, 0.25 gives
// 0.125 and 0.75 gives 0.875; both halves meet at 0.5.
float inOutOf(float (*in)(float), float t) {
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float inQuad(float t) {
    return t * t;
}
float inCubic(float t) {
    return t * t * t;
}
// The power alone would give about 0.001 at 0, hence the explicit zero.
float inExpo(float t) {
    return t <= 0 ? 0 : std::exp2(10 * t - 10);
}
float inBack(float t) {
    return t * t * ((backOvershoot + 1) * t - backOvershoot);
}
// Needs its own larger overshoot because inOutOf() halves the height: a dip of about -0.2 becomes
// -0.1.
float inBackInOut(float t) {
    return t * t * ((backOvershootInOut + 1) * t - backOvershootInOut);
}

}  // namespace

float evaluate(Ease ease, float t) {
    // The ends are exact whatever rounding the formulas do on the way.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::linear:
            return t;
        case Ease::inQuad:
            return inQuad(t);
        case Ease::outQuad:
            return outOf(inQuad, t);
        case Ease::inOutQuad:
            return inOutOf(inQuad, t);
        case Ease::inCubic:
            return inCubic(t);
        case Ease::outCubic:
            return outOf(inCubic, t);
        case Ease::inOutCubic:
            return inOutOf(inCubic, t);
        case Ease::inExpo:
            return inExpo(t);
        case Ease::outExpo:
            return outOf(inExpo, t);
        case Ease::inOutExpo:
            return inOutOf(inExpo, t);
        case Ease::inBack:
            return inBack(t);
        case Ease::outBack:
            return outOf(inBack, t);
        case Ease::inOutBack:
            return inOutOf(inBackInOut, t);
    }
    // Reached only by a value outside the enumerators, which then acts as linear.
    return t;
}

std::string_view easeName(Ease ease) {
    switch (ease) {
        case Ease::linear:
            return "linear";
        case Ease::inQuad:
            return "inQuad";
        case Ease::outQuad:
            return "outQuad";
        case Ease::inOutQuad:
            return "inOutQuad";
        case Ease::inCubic:
            return "inCubic";
        case Ease::outCubic:
            return "outCubic";
        case Ease::inOutCubic:
            return "inOutCubic";
        case Ease::inExpo:
            return "inExpo";
        case Ease::outExpo:
            return "outExpo";
        case Ease::inOutExpo:
            return "inOutExpo";
        case Ease::inBack:
            return "inBack";
        case Ease::outBack:
            return "outBack";
        case Ease::inOutBack:
            return "inOutBack";
    }
    return "?";
}

}  // namespace sl
