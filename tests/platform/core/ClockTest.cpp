/*
 * Checks the clock in its two modes: fixed steps, which make time exact and repeatable, and real
 * time with a cap on each step.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

namespace sl {
namespace {

TEST(Clock, FixedStepSeparatesScaledAndUnscaledTime) {
    Clock c = Clock::fixedStep(0.25);
    c.tick();
    c.setTimeScale(0.5f);
    c.tick();
    EXPECT_DOUBLE_EQ(c.unscaledTime(), 0.5);
    // The first tick counts in full and the second at half speed: 0.25 + 0.25 * 0.5 = 0.375.
    EXPECT_DOUBLE_EQ(c.time(), 0.375);
    EXPECT_DOUBLE_EQ(c.deltaTime(), 0.125);
    c.setTimeScale(0);
    c.tick();
    EXPECT_DOUBLE_EQ(c.time(), 0.375) << "a paused clock still counts real time";
    EXPECT_DOUBLE_EQ(c.unscaledTime(), 0.75);
    EXPECT_EQ(c.frameCount(), 3u);
}

TEST(Clock, RealClockNeverJumpsFurtherThanTheCap) {
    Clock c = Clock::real();
    c.tick();
    c.tick();
    EXPECT_GE(c.unscaledDeltaTime(), 0.0);
    EXPECT_LE(c.unscaledDeltaTime(), Clock::maxRealDelta);
}

}  // namespace
}  // namespace sl
