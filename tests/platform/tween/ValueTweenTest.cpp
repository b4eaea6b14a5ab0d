/*
 * Checks tweens that animate a value through a getter and a setter instead of a node's property.
 * The getter supplies the start when the tween starts, the setter receives each new value, and a
 * pointer serves as the key for kill() and isTweening(). Two tests cover a setter that is missing
 * and one that throws.
 */
#include <stdexcept>

#include "TweenFixture.h"
#include "platform/core/Log.h"

namespace sl {
namespace {

using ValueTweenTest = TweenFixture;

TEST_F(ValueTweenTest, FloatVec2AndColourValuesLandExactlyAndReadTheirStartWhenTheyStart) {
    float fill = 0.2f;
    Vec2 offset{1, 1};
    Color tint = Color::white();
    // Used for its address alone, as the key that the three tweens share.
    int owner = 0;
    tweens.value(
        &owner, [&] { return fill; }, [&](float v) { fill = v; }, 0.9f, 0.5);
    tweens
        .value(
            &owner, [&] { return offset; }, [&](Vec2 v) { offset = v; }, Vec2{-0.3f, 7.7f}, 0.5)
        .setDelay(0.1);
    tweens
        .color(
            &owner, [&] { return tint; }, [&](Color c) { tint = c; }, {0.5f, 0.5f, 0.5f, 1}, 0.5)
        .setEase(Ease::inOutExpo);
    // The delay of 0.1 s ends on frame 6, so the tween starts from {11, 11} and finishes on frame
    // 36, six frames after the other two.
    offset = {11, 11};  // read when the delay ends, not now
    engine.runFrames(6);
    EXPECT_EQ(offset, (Vec2{11, 11}));
    engine.runFrames(24);
    EXPECT_EQ(fill, 0.9f);
    EXPECT_EQ(tint, (Color{0.5f, 0.5f, 0.5f, 1}));
    engine.runFrames(6);
    EXPECT_EQ(offset, (Vec2{-0.3f, 7.7f}));
    EXPECT_FALSE(tweens.isTweening(&owner));
}

TEST_F(ValueTweenTest, TheTargetKeyAndSetTargetChooseWhatKillStops) {
    float a = 0, b = 0;
    int first = 0, second = 0;
    tweens.value(
        &first, [&] { return a; }, [&](float v) { a = v; }, 1, 0.5);
    Tween moved = tweens.value(
        &first, [&] { return b; }, [&](float v) { b = v; }, 1, 0.5);
    // Moves the tween from one key to the other, so each kill below finds exactly one.
    moved.setTarget(&second);
    engine.runFrame();
    EXPECT_EQ(tweens.kill(&first), 1);
    EXPECT_TRUE(moved.isActive());
    EXPECT_EQ(tweens.kill(&second), 1);
    EXPECT_FALSE(moved.isActive());
}

TEST_F(ValueTweenTest, AMissingSetterAnimatesNothingAndSaysSo) {
    LogRecorder log;
    Tween t = tweens.value(
        nullptr, [] { return 0.0f; }, nullptr, 1, 0.5);
    // The call still returns a handle, but with no tween behind it.
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(log.count("needs a getter and a setter"), 1);
}

TEST_F(ValueTweenTest, AThrowingSetterStopsOnlyItsTween) {
    LogRecorder log;
    float ok = 0;
    Tween bad = tweens.value(
        nullptr, [] { return 0.0f; }, [](float) { throw std::runtime_error("no such image"); }, 1,
        0.5);
    tweens.value(
        nullptr, [&] { return ok; }, [&](float v) { ok = v; }, 1, 0.5);
    // Both tweens run in the same frames; the second reaching 1 shows that the exception stayed
    // with the first.
    engine.runFrames(30);
    EXPECT_FALSE(bad.isActive());
    EXPECT_EQ(log.count("Tween stopped by an exception: no such image"), 1);
    EXPECT_EQ(ok, 1.0f);
}

}  // namespace
}  // namespace sl
