/*
 * Checks that a sequence puts tweens, intervals, callbacks and other sequences on one timeline.
 * The tests build a sequence, step the 60 fps engine and compare the frame numbers that mark()
 * stored in doneOn, where a time in seconds times 60 gives the frame. Others look at how a
 * sequence ends early and which changes it refuses.
 */
#include <map>
#include <string>

#include "TweenFixture.h"
#include "platform/core/Log.h"

namespace sl {
namespace {

class SequenceTest : public TweenFixture {
  protected:
    Node& other = engine.scenes().activeScene().createNode("other");
    std::map<std::string, int> doneOn;
    // Returns a callback that stores the current frame under the name; a second call would
    // overwrite the first. The name is copied because the parameter is gone by the time the
    // callback runs.
    std::function<void()> mark(std::string name) {
        return [this, name] { doneOn[name] = static_cast<int>(engine.clock().frameCount()); };
    }
};

TEST_F(SequenceTest, TimelinePlacesAppendJoinInsertIntervalsAndCallbacks) {
    Sequence seq = tweens.sequence();
    // A runs from 0 to 0.5 and B joins at A's start. The interval moves the append point to 0.75,
    // while C and "early" sit at fixed times and leave that point alone. D waits from 0.75 to 0.85
    // and ends at 1.35, which is frame 81.
    seq.append(tweens.moveLocal(node, {100, 0}, 0.5).setEase(Ease::linear).onComplete(mark("A")))
        .join(tweens.scale(other, 2.0f, 0.25).onComplete(mark("B")))
        .appendInterval(0.25)
        .appendCallback(mark("after interval"))
        .insert(0.1, tweens.size(other, {5, 5}, 0.2).onComplete(mark("C")))
        .insertCallback(0.05, mark("early"))
        .append(tweens.moveLocal(node, {200, 0}, 0.5)
                    .setEase(Ease::linear)
                    .setDelay(0.1)
                    .onComplete(mark("D")));
    seq.onComplete(mark("sequence"));
    EXPECT_DOUBLE_EQ(seq.duration(), 1.35);
    // Frame 66 is 1.1 s, so D has run 0.25 of its 0.5 s.
    engine.runFrames(66);  // D is half-way: it started from where A left the node
    EXPECT_NEAR(node.localPosition().x, 150, 1e-3);
    engine.runFrames(30);
    const std::map<std::string, int> expected{
        {"early", 3},           {"B", 15}, {"C", 18},       {"A", 30},
        {"after interval", 45}, {"D", 81}, {"sequence", 81}};
    EXPECT_EQ(doneOn, expected);
    EXPECT_EQ(node.localPosition(), (Vec2{200, 0}));
}

TEST_F(SequenceTest, DelayedUnscaledSequenceRunsWhilePaused) {
    engine.clock().setTimeScale(0);
    tweens.sequence()
        .append(tweens.moveLocal(node, {10, 0}, 0.25))
        .appendCallback(mark("end"))
        .setDelay(0.25)
        .setUnscaled();
    engine.runFrames(40);
    // 15 frames of delay plus 15 of movement, counted in unscaled time since the clock's scale is
    // 0.
    EXPECT_EQ(doneOn["end"], 30);
}

TEST_F(SequenceTest, NestedSequencesPlayOnTheOuterTimeline) {
    Sequence inner = tweens.sequence();
    inner.append(tweens.moveLocal(node, {10, 0}, 0.25)).appendCallback(mark("inner"));
    // The inner sequence starts at 0.25 and lasts 0.25. Callbacks take no time, so both land on
    // frame 30.
    tweens.sequence().appendInterval(0.25).append(inner).appendCallback(mark("outer"));
    engine.runFrames(40);
    EXPECT_EQ(doneOn["inner"], 30);
    EXPECT_EQ(doneOn["outer"], 30);
}

TEST_F(SequenceTest, CompletingASequenceRunsEveryStepInOrder) {
    std::string steps;
    Sequence seq = tweens.sequence();
    seq.appendCallback([&] { steps += "a"; })
        .append(tweens.moveLocal(node, {10, 0}, 0.5).onComplete([&] { steps += "b"; }))
        .appendCallback([&] { steps += "c"; });
    // No frame has run yet, so this one call must play the whole timeline, including the move to
    // its end.
    seq.complete();
    EXPECT_EQ(steps, "abc");
    EXPECT_EQ(node.localPosition(), (Vec2{10, 0}));
}

TEST_F(SequenceTest, KillingATweenInsideASequenceStopsTheSequence) {
    Tween move = tweens.moveLocal(node, {10, 0}, 0.5);
    Sequence seq = tweens.sequence();
    seq.append(move).appendCallback(mark("end"));
    engine.runFrames(5);
    move.kill();
    EXPECT_FALSE(seq.isActive());
    engine.runFrames(40);
    EXPECT_TRUE(doneOn.empty());
}

TEST_F(SequenceTest, RefusesChangesOnceStartedAndTweensThatCannotJoin) {
    LogRecorder log;
    Sequence seq = tweens.sequence();
    seq.append(tweens.moveLocal(node, {10, 0}, 0.5));
    Tween running = tweens.moveLocal(other, {5, 0}, 0.5);
    engine.runFrame();
    // Made after the frame has run, so it is refused for its endless loop and not for having
    // started.
    Tween forever = tweens.scale(other, 2.0f, 0.5).setLoops(-1);
    seq.appendCallback(mark("late"));
    EXPECT_EQ(log.count("the sequence has already started"), 1);
    Sequence fresh = tweens.sequence();
    fresh.append(running).append(forever).append(fresh);
    EXPECT_EQ(log.count("the tween has already started"), 1);
    EXPECT_EQ(log.count("the tween loops for ever"), 1);
    EXPECT_EQ(log.count("a sequence cannot hold itself"), 1);
    // The refused tweens added no length, and the chain carried on after each refusal.
    EXPECT_DOUBLE_EQ(fresh.duration(), 0);
    engine.runFrames(40);
    EXPECT_TRUE(doneOn.empty());
}

}  // namespace
}  // namespace sl
