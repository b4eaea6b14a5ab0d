/*
 * Checks shakes and punches, which push a property about and bring it back to its start. The shake
 * tests record a node's offsets over a whole one-second shake and then judge the trace: its size,
 * direction, rounding and repeatability under a seed. The rotation, scale and punch tests track
 * extremes frame by frame, and the last test calls the offset functions without an engine.
 */
#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "platform/tween/Shake.h"

namespace sl {
namespace {

class ShakeTest : public TweenFixture {
  protected:
    // Local positions of the node on every frame of a shake.
    std::vector<Vec2> shakeTrace(std::uint64_t seed, float randomness = 90, bool fadeOut = true,
                                 bool snapping = false) {
        // Seeding and resetting the position on each call lets one test compare several traces.
        // The 60 frames cover the full second, so no shake is left running when the next call
        // begins.
        tweens.setRandomSeed(seed);
        node.setLocalPosition({10, 20});
        tweens.shakePosition(node, 1.0, {8, 4}, 10, randomness, snapping, fadeOut);
        std::vector<Vec2> trace;
        for (int i = 0; i < 60; ++i) {
            engine.runFrame();
            // Kept as an offset from the start {10, 20}, so a node at rest gives {0, 0}.
            trace.push_back(node.localPosition() - Vec2{10, 20});
        }
        return trace;
    }
    // Longest offset in the half-open range from..to, or 0 if the range is empty. to must not
    // exceed the trace's size.
    static float largest(const std::vector<Vec2>& trace, std::size_t from, std::size_t to) {
        float m = 0;
        for (std::size_t i = from; i < to; ++i) m = std::max(m, trace[i].length());
        return m;
    }
};

TEST_F(ShakeTest, FadingShakeMovesWithinItsStrengthAndReturnsToTheStart) {
    const std::vector<Vec2> trace = shakeTrace(7);
    EXPECT_EQ(trace.back(), (Vec2{0, 0}));
    EXPECT_GT(largest(trace, 0, 20), 2.0f);
    for (Vec2 o : trace) {
        // The strength limits each axis by itself, 8 in x and 4 in y, so the length of an offset
        // may exceed 8.
        EXPECT_LE(std::abs(o.x), 8.0f + 1e-4f);
        EXPECT_LE(std::abs(o.y), 4.0f + 1e-4f);
    }
    EXPECT_LT(largest(trace, 50, 60), largest(trace, 0, 10) / 2);  // it dies down
}

TEST_F(ShakeTest, WithoutFadeItShakesFullyToTheEndAndStillReturns) {
    const std::vector<Vec2> trace = shakeTrace(7, 90, false);
    // Stops before index 59, the final frame, where the node is already back at its start.
    EXPECT_GT(largest(trace, 50, 59), 3.0f);
    EXPECT_EQ(trace.back(), (Vec2{0, 0}));
}

TEST_F(ShakeTest, TheSameSeedGivesTheSameShake) {
    const std::vector<Vec2> first = shakeTrace(42);
    const std::vector<Vec2> again = shakeTrace(42);
    const std::vector<Vec2> other = shakeTrace(43);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(ShakeTest, NoRandomnessShakesAlongOneLine) {
    const std::vector<Vec2> trace = shakeTrace(3, 0);
    const Vec2 d = trace[2];
    // The cross product of two parallel vectors is 0, whichever way along the line they point.
    for (Vec2 o : trace) EXPECT_NEAR(o.x * d.y - o.y * d.x, 0, 1e-3f);  // all parallel
}

TEST_F(ShakeTest, SnappedShakeWritesWholeUnits) {
    for (Vec2 o : shakeTrace(5, 90, true, true)) {
        // The start {10, 20} is whole, so a whole offset means a whole position was written.
        EXPECT_EQ(o.x, std::round(o.x));
        EXPECT_EQ(o.y, std::round(o.y));
    }
}

TEST_F(ShakeTest, RotationAndScaleShakesEndWhereTheyStarted) {
    node.setLocalRotation(30);
    node.setLocalScale({1, 2});
    // Both shakes run on one node at once and may not disturb each other's property.
    tweens.shakeRotation(node, 0.5, 20);
    tweens.shakeScale(node, 0.5, {0.3f, 0.3f});
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        engine.runFrame();
        widest = std::max(widest, std::abs(node.localRotation() - 30));
    }
    EXPECT_GT(widest, 5);
    EXPECT_LE(widest, 20 + 1e-4f);
    EXPECT_EQ(node.localRotation(), 30);
    EXPECT_EQ(node.localScale(), (Vec2{1, 2}));
}

TEST_F(ShakeTest, PunchScaleSwingsPastTheStartByItsElasticityAndSettles) {
    Node& stiff = engine.scenes().activeScene().createNode("stiff");
    tweens.punchScale(node, {0.5f, 0.5f}, 1.0, 6, 1);
    tweens.punchScale(stiff, {0.5f, 0.5f}, 1.0, 6, 0);
    // The scale starts at 1, so the extremes do too; stiffLow staying at exactly 1 shows no frame
    // dipped below it.
    float high = 1, low = 1, stiffLow = 1;
    for (int i = 0; i < 60; ++i) {
        engine.runFrame();
        high = std::max(high, node.localScale().x);
        low = std::min(low, node.localScale().x);
        stiffLow = std::min(stiffLow, stiff.localScale().x);
    }
    EXPECT_GT(high, 1.4f);
    EXPECT_LE(high, 1.5f);
    EXPECT_LT(low, 0.7f);       // a full swing back past the start
    EXPECT_EQ(stiffLow, 1.0f);  // elasticity 0 never goes below the start
    EXPECT_EQ(node.localScale(), (Vec2{1, 1}));
    EXPECT_EQ(stiff.localScale(), (Vec2{1, 1}));
}

// 0 and 1 are the two ends of the progress. The offset must vanish at 1 even for a shake that does
// not fade, or the node would stop away from its start.
TEST(ShakeShapeTest, OffsetsAreZeroAtBothEnds) {
    const ShakeShape shake{{5, 5}, 10, 90, false, 9};
    EXPECT_EQ(shakeOffset(shake, 1.0, 0, false), (Vec2{0, 0}));
    EXPECT_EQ(shakeOffset(shake, 1.0, 1, false), (Vec2{0, 0}));
    EXPECT_EQ(punchOffset({{1, 1}, 10, 1}, 0), (Vec2{0, 0}));
    EXPECT_EQ(punchOffset({{1, 1}, 10, 1}, 1), (Vec2{0, 0}));
}

}  // namespace
}  // namespace sl
