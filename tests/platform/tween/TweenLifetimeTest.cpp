/*
 * Checks when tweens end other than by running out, and what callbacks may do meanwhile. Tweens
 * are stopped by target, by handle, by killAll() or by the death of the node or component they
 * belong to, and counters captured by their callbacks show whether those still ran. Further tests
 * change the manager's tween list from inside callbacks, getters and setters while a frame is
 * running.
 */
#include <memory>
#include <stdexcept>

#include "TweenFixture.h"
#include "platform/core/Log.h"

namespace sl {
namespace {

using TweenLifetimeTest = TweenFixture;

// Holds a plain value to animate; its address serves as the tween's key.
class Fader : public Component {
  public:
    float alpha = 1;
};

TEST_F(TweenLifetimeTest, KillByTargetStopsTweensAndTheirCallbacksOnlyForThatTarget) {
    Node& other = engine.scenes().activeScene().createNode("other");
    int calls = 0, otherCalls = 0;
    Tween a = tweens.moveLocal(node, {100, 0}, 0.5).onComplete([&] { ++calls; });
    tweens.scale(node, 2.0f, 0.5).onComplete([&] { ++calls; });
    // A delayed call has no node of its own. Passing &node as its target is what makes the kill
    // below count three. It is due on frame 12, after the kill on frame 5.
    tweens.delayedCall(
        0.2, [&] { ++calls; }, &node);
    tweens.moveLocal(other, {100, 0}, 0.5).onComplete([&] { ++otherCalls; });
    engine.runFrames(5);
    const Vec2 stoppedAt = node.localPosition();
    EXPECT_EQ(tweens.kill(&node), 3);
    EXPECT_FALSE(tweens.isTweening(&node));
    EXPECT_FALSE(a.isActive());
    engine.runFrames(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node.localPosition(), stoppedAt);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenLifetimeTest, KillWithCompleteJumpsToTheEndAndRunsCallbacks) {
    int calls = 0;
    tweens.moveLocal(node, {100, 0}, 0.5).onComplete([&] { ++calls; });
    engine.runFrames(3);
    EXPECT_EQ(tweens.kill(&node, true), 1);
    // The callback ran inside kill() itself; no frame has passed since.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node.localPosition(), (Vec2{100, 0}));
}

TEST_F(TweenLifetimeTest, DestroyedNodeEndsItsTweensSilently) {
    Node& doomed = engine.scenes().activeScene().createNode("doomed");
    Node& child = doomed.createChild("child");
    int calls = 0;
    tweens.move(doomed, {100, 0}, 0.5).onComplete([&] { ++calls; });
    tweens.shakePosition(child, 0.5, {5, 5}).onComplete([&] { ++calls; });
    // At frame 3 the sequence is still in its first step, on a node that lives on. Its later step
    // on the doomed node's child is enough to end it.
    Tween seq = tweens.sequence()
                    .append(tweens.moveLocal(node, {10, 0}, 0.1))
                    .append(tweens.scale(child, 3.0f, 0.2))
                    .appendCallback([&] { ++calls; });
    engine.runFrames(3);
    doomed.destroy();  // gone at the end of this frame; the tweens must not touch it after
    engine.runFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(seq.isActive());  // a sequence that played on the node ends with it
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// The getter and setter hold a reference to the component, so neither may run once it is gone. The
// address given as key is how the manager can tell.
TEST_F(TweenLifetimeTest, DestroyedComponentEndsTheValueTweensKeyedByIt) {
    Fader& fader = node.addComponent<Fader>();
    int calls = 0;
    tweens
        .value(
            &fader, [&fader] { return fader.alpha; }, [&fader](float a) { fader.alpha = a; }, 0,
            0.5)
        .onComplete([&] { ++calls; });
    engine.runFrames(3);
    fader.destroy();
    engine.runFrames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(tweens.isTweening(&fader));
}

// The first tween ends on frame 6 and frees its slot, which the new tween then takes. Both handles
// now hold the same index, so the index alone cannot decide which tween a call is meant for.
TEST_F(TweenLifetimeTest, HandlesOfEndedTweensStayQuietWhenTheirSlotIsReused) {
    Tween old = tweens.moveLocal(node, {100, 0}, 0.1);
    engine.runFrames(10);
    EXPECT_FALSE(old.isActive());
    Node& other = engine.scenes().activeScene().createNode("other");
    int calls = 0;
    Tween fresh = tweens.moveLocal(other, {50, 0}, 0.5).onComplete([&] { ++calls; });
    EXPECT_EQ(fresh.id().index, old.id().index);  // the slot came back
    old.kill();
    // If these reached the new tween, the 3 s delay would keep it from finishing within 30 frames
    // and its callback would be replaced by the failing one.
    old.setDelay(3).setEase(Ease::inBack).onComplete([] { FAIL(); });
    EXPECT_TRUE(fresh.isActive());
    engine.runFrames(30);
    EXPECT_EQ(calls, 1);
    // A handle that was never given a tween ignores calls and stays inactive.
    Tween none;
    none.kill();
    EXPECT_FALSE(none.setEase(Ease::linear).isActive());
}

// The delayed call fires on frame 30. The tween it makes must not advance in that same frame: its
// setter first runs on frame 31 and it ends on frame 60.
TEST_F(TweenLifetimeTest, TweensMadeInACallbackStartOnTheNextFrame) {
    int secondStarted = 0;
    float seen = -1;
    tweens.delayedCall(0.5, [&] {
        tweens.value(
            nullptr, [] { return 0.0f; },
            [&](float v) {
                // 0 can stand for "not yet" because the first frame is number 1.
                if (!secondStarted) secondStarted = static_cast<int>(engine.clock().frameCount());
                seen = v;
            },
            1, 0.5);
    });
    engine.runFrames(30);
    EXPECT_EQ(secondStarted, 0);
    engine.runFrames(30);
    EXPECT_EQ(secondStarted, 31);
    EXPECT_EQ(seen, 1.0f);
}

TEST_F(TweenLifetimeTest, CallbacksMayKillAndMakeTweensWhileTheFrameRuns) {
    Node& other = engine.scenes().activeScene().createNode("other");
    int laterCalls = 0;
    Tween later = tweens.moveLocal(other, {5, 5}, 1.0).onComplete([&] { ++laterCalls; });
    // Declared before it is assigned so that the callback can capture it by reference and use its
    // own tween's handle.
    Tween self;
    self = tweens.moveLocal(node, {1, 1}, 0.5).onComplete([&] {
        self.kill();  // already ended: nothing
        later.kill();
        // Growing the storage may move it, so the manager cannot rely on a reference into it
        // across a callback.
        for (int i = 0; i < 100; ++i) tweens.moveLocal(node, {2, 2}, 0.2);  // slots_ grows
        tweens.killAll();
    });
    engine.runFrames(90);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenLifetimeTest, GettersAndSettersMayMakeTweensAndDestroyNodes) {
    // Belongs to no scene, so its lifetime is in this test's hands and the setter can end it in
    // the middle of a frame.
    auto detached = std::make_unique<Node>("detached");
    tweens.moveLocal(*detached, {9, 9}, 0.5);
    float v = 0;
    int made = 0;
    tweens.value(
        nullptr,
        [&] {
            for (int i = 0; i < 300; ++i) tweens.scale(node, 2.0f, 0.1);  // slots_ moves
            return v;
        },
        [&](float x) {
            v = x;
            // Limited to the first three writes so that the count of active tweens can fall to 0
            // within the 40 frames. The reset after it does nothing from the second write on.
            if (made++ < 3) tweens.moveLocal(node, {x, x}, 0.1);
            detached.reset();  // its tween ends at once, mid-frame
        },
        1, 0.5);
    engine.runFrames(40);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenLifetimeTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    LogRecorder log;
    int calls = 0;
    tweens.delayedCall(0.1, [] { throw std::runtime_error("boom"); });
    // Due on the same frame as the throwing call and made after it, so it shows that the rest of
    // the frame still runs.
    tweens.delayedCall(0.1, [&] { ++calls; });
    engine.runFrames(10);
    EXPECT_EQ(log.count("Tween callback failed: boom"), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenLifetimeTest, KillAllStopsEverything) {
    int calls = 0;
    tweens.moveLocal(node, {1, 1}, 0.5).onComplete([&] { ++calls; });
    tweens.delayedCall(0.1, [&] { ++calls; });
    tweens.sequence().appendInterval(0.3).appendCallback([&] { ++calls; });
    // The sequence counts as one, beside the move and the delayed call.
    EXPECT_EQ(tweens.killAll(), 3);
    engine.runFrames(60);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace sl
