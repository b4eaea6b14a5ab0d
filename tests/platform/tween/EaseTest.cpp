/*
 * Samples the listed easing curves through evaluate() at 0, 0.25, 0.5 and 1, and pins the default
 * curve. The ends must match exactly, the points between within 1e-5.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

namespace sl {
namespace {

struct EaseCase {
    Ease ease;
    float at25, at50;
};

// The standard curves (back overshoot 1.70158; in-out back 1.70158 × 1.525).
const EaseCase cases[] = {
    {Ease::linear, 0.25f, 0.5f},
    {Ease::inQuad, 0.0625f, 0.25f},
    {Ease::outQuad, 0.4375f, 0.75f},
    {Ease::inOutQuad, 0.125f, 0.5f},
    {Ease::inCubic, 0.015625f, 0.125f},
    {Ease::outCubic, 0.578125f, 0.875f},
    {Ease::inOutCubic, 0.0625f, 0.5f},
    {Ease::inExpo, 0.0055242717f, 0.03125f},
    {Ease::outExpo, 0.8232233f, 0.96875f},
    {Ease::inOutExpo, 0.015625f, 0.5f},
    {Ease::inBack, -0.0641366f, -0.0876975f},
    {Ease::outBack, 0.8174097f, 1.0876975f},
    {Ease::inOutBack, -0.0996818f, 0.5f},
};

TEST(EaseTest, CurvesAtZeroQuarterHalfAndOne) {
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)));
        // The formula 2^(10t - 10) gives 0.0055 at a quarter but still about 0.001 at 0, so inExpo
        // can reach this exact zero only if its end is handled apart.
        EXPECT_EQ(evaluate(c.ease, 0), 0.0f);
        EXPECT_NEAR(evaluate(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(evaluate(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_EQ(evaluate(c.ease, 1), 1.0f);
    }
}

TEST(EaseTest, DefaultIsOutQuad) {
    EXPECT_EQ(defaultEase, Ease::outQuad);
}

}  // namespace
}  // namespace sl
