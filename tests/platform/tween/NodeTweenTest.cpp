/*
 * Runs node tweens on the fixture's 60 fps engine and checks position, scale, size and rotation on
 * chosen frames. A test starts a tween through the manager, steps the engine, then reads the node
 * back, so seconds turn into frames: 0.5 s is 30 frames. Tweens made between frames first advance
 * on the next one. Local end values are compared exactly, while world-space results under a parent
 * get a tolerance for float rounding.
 */
#include <cmath>
#include <functional>
#include <string>

#include "TweenFixture.h"

namespace sl {
namespace {

using NodeTweenTest = TweenFixture;

// One row per tween kind: start makes the tween, read fetches the property it drives. A rotation
// is packed into x with y at 0, so a single loop can compare all kinds as Vec2.
struct EndCase {
    std::string name;
    std::function<Tween(TweenManager&, Node&)> start;
    std::function<Vec2(const Node&)> read;
    Vec2 expected;
};

TEST_F(NodeTweenTest, HalfSecondTweensEndOnFrameThirtyExactlyOnTheirEndValue) {
    const EndCase cases[] = {
        {"move",
         [](TweenManager& t, Node& n) {
             return t.move(n, {0.1f, 0.7f}, 0.5);
         },
         [](const Node& n) { return n.position(); },
         {0.1f, 0.7f}},
        {"moveLocal",
         [](TweenManager& t, Node& n) {
             return t.moveLocal(n, {-3.3f, 9.1f}, 0.5);
         },
         [](const Node& n) { return n.localPosition(); },
         {-3.3f, 9.1f}},
        {"scale",
         [](TweenManager& t, Node& n) {
             return t.scale(n, {0.3f, 2.7f}, 0.5);
         },
         [](const Node& n) { return n.localScale(); },
         {0.3f, 2.7f}},
        {"size",
         [](TweenManager& t, Node& n) {
             return t.size(n, {333.3f, 0.1f}, 0.5);
         },
         [](const Node& n) { return n.size(); },
         {333.3f, 0.1f}},
        {"rotateLocal",
         [](TweenManager& t, Node& n) { return t.rotateLocal(n, 33.3f, 0.5); },
         [](const Node& n) {
             return Vec2{n.localRotation(), 0};
         },
         {33.3f, 0}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node and each leaves its end value behind, so all four properties go
        // back to a start that differs from the end.
        node.setLocalPosition({0.3f, -1.9f});
        node.setLocalScale({1, 1});
        node.setSize({100, 100});
        node.setLocalRotation(0.7f);
        int completedOn = 0;
        Tween t = c.start(tweens, node).setEase(Ease::outBack).onComplete([&] {
            completedOn = static_cast<int>(engine.clock().frameCount());
        });
        // No frame has run since the tween was made, so a 0.5 s tween has to complete on first +
        // 30.
        const int first = static_cast<int>(engine.clock().frameCount());
        engine.runFrames(29);
        EXPECT_TRUE(t.isActive());
        // At 29/30 outBack evaluates to about 1.0018, slightly past the target, so the last frame
        // still has to bring the value back.
        EXPECT_NE(c.read(node), c.expected);
        engine.runFrame();
        EXPECT_EQ(completedOn, first + 30);
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(c.read(node), c.expected);  // exact, not near
    }
}

// The target is a world point, but the node stores a local one. The goal passes through the
// parent's offset, 30 degree turn and doubled scale and back again, which costs some float
// precision, hence the tolerance.
TEST_F(NodeTweenTest, WorldMoveUnderATurnedScaledParentEndsAtTheWorldPoint) {
    Node& parent = engine.scenes().activeScene().createNode("parent");
    parent.setLocalPosition({50, 20});
    parent.setLocalRotation(30);
    parent.setLocalScale({2, 2});
    Node& child = parent.createChild("child");
    tweens.move(child, {-40, 80}, 0.5);
    engine.runFrames(30);
    EXPECT_NEAR(child.position().x, -40, 1e-3);
    EXPECT_NEAR(child.position().y, 80, 1e-3);
}

TEST_F(NodeTweenTest, OneAxisMovesLeaveTheOtherAxisToOthers) {
    node.setLocalPosition({0, 5});
    tweens.moveLocalX(node, 800, 0.5).setEase(Ease::linear);
    engine.runFrames(10);
    // x is written back unchanged and y goes from 5 to 42. A tween that wrote the whole position
    // would put y back to 5 on its next frame.
    node.setLocalPosition({node.localPosition().x, 42});  // someone else moves y meanwhile
    engine.runFrames(20);
    EXPECT_EQ(node.localPosition(), (Vec2{800, 42}));
}

// Angles in degrees. middle is the raw local rotation half-way, which may lie outside 0 to 360;
// end is the value stored when the tween is done.
struct TurnCase {
    float from, to, middle, end;
};

// The turn is the difference folded to the shorter way. From 350 to 10 it is -340, folded to +20,
// so half-way reads 360 and the end is written as 10, not 370. From 720 to 30 it is +30 after
// dropping two whole turns, so half-way reads 735.
TEST_F(NodeTweenTest, RotationTakesTheShorterWayRound) {
    const TurnCase cases[] = {
        {350, 10, 360, 10},  // forward through 0
        {10, 350, 0, 350},   // backward through 0
        {-170, 170, -180, 170}, {0, 90, 45, 90},
        {720, 30, 735, 30},  // whole turns in the start count for nothing
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        node.setLocalRotation(c.from);
        tweens.rotateLocal(node, c.to, 0.5).setEase(Ease::linear);
        engine.runFrames(15);
        EXPECT_NEAR(node.localRotation(), c.middle, 1e-3);
        engine.runFrames(15);
        EXPECT_EQ(node.localRotation(), c.end);
    }
}

// The shorter way must be found for the world angle too: 350 to 10 is +20 degrees, whatever the
// parent's 100 adds.
TEST_F(NodeTweenTest, WorldRotationUnderATurnedParent) {
    Node& parent = engine.scenes().activeScene().createNode("parent");
    parent.setLocalRotation(100);
    Node& child = parent.createChild("child");
    child.setRotation(350);
    tweens.rotate(child, 10, 0.5).setEase(Ease::linear);
    engine.runFrames(15);
    // Half-way may read as 0 or 360, which are the same direction; remainder folds both to 0.
    EXPECT_NEAR(std::remainder(child.rotation(), 360.0f), 0, 1e-3);
    engine.runFrames(15);
    // No folding here: a world rotation reported as 370 would fail.
    EXPECT_NEAR(child.rotation(), 10, 1e-4);
}

// The delay takes 15 frames and the tween 30 more, so completion falls on frame 45. The start
// value is read when the delay is over, not when the tween is made.
TEST_F(NodeTweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    node.setLocalPosition({0, 0});
    int completedOn = 0;
    tweens.moveLocal(node, {100, 0}, 0.5).setDelay(0.25).setEase(Ease::linear).onComplete([&] {
        completedOn = static_cast<int>(engine.clock().frameCount());
    });
    engine.runFrames(10);
    EXPECT_EQ(node.localPosition(), (Vec2{0, 0}));
    node.setLocalPosition({60, 0});  // moved during the delay: the tween starts from here
    engine.runFrames(5);
    EXPECT_EQ(node.localPosition(), (Vec2{60, 0}));
    engine.runFrames(15);  // half of the tween's own time
    // Frame 30 is 15 frames into the tween's own 30: 60 + (100 - 60) × 0.5 = 80. A start read at
    // creation would give 50.
    EXPECT_NEAR(node.localPosition().x, 80, 1e-3);
    engine.runFrames(15);
    EXPECT_EQ(completedOn, 45);
    EXPECT_EQ(node.localPosition(), (Vec2{100, 0}));
}

// At time scale 0 only the unscaled tween gets any time, so it finishes in 30 frames while the
// other stays at its start.
TEST_F(NodeTweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    Node& other = engine.scenes().activeScene().createNode("other");
    engine.clock().setTimeScale(0);
    tweens.moveLocal(node, {100, 0}, 0.5).setUnscaled();
    tweens.moveLocal(other, {100, 0}, 0.5);
    engine.runFrames(30);
    EXPECT_EQ(node.localPosition(), (Vec2{100, 0}));
    EXPECT_EQ(other.localPosition(), (Vec2{0, 0}));
    // At double speed 15 frames carry 0.5 s of game time, exactly the length the paused tween
    // still has to run.
    engine.clock().setTimeScale(2);
    engine.runFrames(15);
    EXPECT_EQ(other.localPosition(), (Vec2{100, 0}));
}

// Both tweens have fractional ends, so the last write is rounded as well: 33.3 ends as 33, -7.7 as
// -8, 17.6 as 18 and 3.2 as 3.
TEST_F(NodeTweenTest, SnappingWritesWholeUnitsOnEveryFrame) {
    node.setLocalPosition({0.4f, 0});
    node.setSize({10, 10});
    tweens.moveLocal(node, {33.3f, -7.7f}, 0.5).setSnapping();
    tweens.size(node, {17.6f, 3.2f}, 0.5).setSnapping();
    for (int i = 0; i < 30; ++i) {
        engine.runFrame();
        for (float v :
             {node.localPosition().x, node.localPosition().y, node.size().x, node.size().y})
            EXPECT_EQ(v, std::round(v)) << "frame " << i + 1;
    }
    EXPECT_EQ(node.localPosition(), (Vec2{33, -8}));
    EXPECT_EQ(node.size(), (Vec2{18, 3}));
}

// A loop count is the number of cycles, and a yoyo's way back is a cycle of its own. Three
// restarts take 90 frames and end at 100; two yoyo cycles take 60 and end back at 0.
TEST_F(NodeTweenTest, LoopsRestartOrGoBackAndForth) {
    Node& other = engine.scenes().activeScene().createNode("other");
    int restartDone = 0, yoyoDone = 0;
    tweens.moveLocal(node, {100, 0}, 0.5).setEase(Ease::linear).setLoops(3).onComplete([&] {
        restartDone = static_cast<int>(engine.clock().frameCount());
    });
    tweens.moveLocal(other, {100, 0}, 0.5)
        .setEase(Ease::linear)
        .setLoops(2, LoopType::yoyo)
        .onComplete([&] { yoyoDone = static_cast<int>(engine.clock().frameCount()); });
    engine.runFrames(45);
    EXPECT_NEAR(node.localPosition().x, 50, 1e-3);   // half-way through its second cycle
    EXPECT_NEAR(other.localPosition().x, 50, 1e-3);  // half-way back
    engine.runFrames(45);
    EXPECT_EQ(yoyoDone, 60);
    EXPECT_EQ(other.localPosition(), (Vec2{0, 0}));
    EXPECT_EQ(restartDone, 90);
    EXPECT_EQ(node.localPosition(), (Vec2{100, 0}));
}

// A count of -1 never runs out, so the tween has no last cycle to jump to. After 600 frames 20
// cycles have passed and a forward one is next, so complete() lands on 100 and calls back once.
TEST_F(NodeTweenTest, ForeverLoopsRunUntilKilledAndCompleteAtACycleEnd) {
    int done = 0;
    Tween t = tweens.moveLocal(node, {100, 0}, 0.5).setLoops(-1, LoopType::yoyo).onComplete([&] {
        ++done;
    });
    engine.runFrames(600);
    EXPECT_TRUE(t.isActive());
    t.complete();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node.localPosition(), (Vec2{100, 0}));
}

TEST_F(NodeTweenTest, PathPassesThroughEveryPointAtEvenSpeedAndEndsOnTheLast) {
    node.setPosition({0, 0});
    const std::vector<Vec2> points{{100, 0}, {100, 100}, {0, 100}};
    tweens.path(node, points, 1.0).setEase(Ease::linear);
    float nearest[3] = {1e9f, 1e9f, 1e9f};
    Vec2 previous = node.position();
    float shortest = 1e9f, longest = 0;
    for (int i = 0; i < 60; ++i) {
        engine.runFrame();
        const Vec2 p = node.position();
        for (int k = 0; k < 3; ++k) nearest[k] = std::min(nearest[k], (p - points[k]).length());
        const float step = (p - previous).length();
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
        previous = p;
    }
    // The straight legs add up to 300 units, about 5 a frame. A point passed between two frames
    // then lies about 2.5 from the nearer sample, and the limit of 3 leaves a little room.
    for (float d : nearest) EXPECT_LT(d, 3.0f);
    EXPECT_LT(longest / shortest, 1.1f);  // even speed, not even time per leg
    EXPECT_EQ(node.position(), (Vec2{0, 100}));
}

}  // namespace
}  // namespace sl
