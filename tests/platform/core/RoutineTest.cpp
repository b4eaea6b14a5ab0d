/*
 * Checks when coroutine routines start, resume and stop, counted in engine frames. A test starts a
 * routine through the engine's scheduler, runs a known number of frames, and then looks at the
 * recorded steps or flags. The first stretch of a routine runs inside start, and later ones run
 * from runFrame. The lambdas capture by reference and are kept in named locals, because a
 * coroutine reaches its captures through the closure object, which must outlive it.
 */
#include "platform/core/Engine.h"
#include "platform/core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sl {
namespace {

class RoutineTest : public testing::Test {
protected:
    // Every frame advances 0.1 s whatever the real time, so waits can be checked as exact frame
    // counts.
    Engine engine{Clock::fixedStep(0.1)};
    RoutineScheduler& routines() { return engine.routines(); }
    std::vector<std::string> steps;
};

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    auto r = [&]() -> Routine {
        steps.push_back("first");
        co_await NextFrame{};
        steps.push_back("second");
    };
    auto h = routines().start(r());
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(routines().isRunning(h));
    engine.runFrame();
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_FALSE(routines().isRunning(h));
}

TEST_F(RoutineTest, WaitsFollowTheirClocks) {
    engine.clock().setTimeScale(0.5f);
    int scaled = 0, real = 0;
    auto routine1 = [&]() -> Routine {
        co_await Seconds{0.5};  // 1.0 s of real time at half speed = 10 frames
        scaled = static_cast<int>(engine.clock().frameCount());
    };
    routines().start(routine1());
    auto routine2 = [&]() -> Routine {
        // Not slowed by the time scale: 0.5 s at 0.1 s a frame is 5 frames.
        co_await RealSeconds{0.5};
        real = static_cast<int>(engine.clock().frameCount());
    };
    routines().start(routine2());
    // Two frames more than the longer wait, so a late resume shows up as a wrong count and not as
    // a zero.
    engine.runFrames(12);
    EXPECT_EQ(real, 5);
    EXPECT_EQ(scaled, 10);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsAFrame) {
    bool done = false;
    auto routine3 = [&]() -> Routine {
        co_await Seconds{0};
        done = true;
    };
    routines().start(routine3());
    // Even a wait of no length suspends, so nothing after it has run when start returns.
    EXPECT_FALSE(done);
    engine.runFrame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRenderInTheSameFrame) {
    // Stands in for drawing by joining the render phase, which gives the log a mark to compare the
    // routine's steps with.
    struct Renderer : EngineService {
        explicit Renderer(Engine& e) { e.joinPhase(FramePhase::render, *this); }
        void runPhase(FramePhase) override { log->push_back("render"); }
        std::vector<std::string>* log = nullptr;
    };
    // Set before the first frame, since runPhase writes through this pointer and it starts out
    // null.
    engine.service<Renderer>().log = &steps;
    auto routine4 = [&]() -> Routine {
        co_await EndOfFrame{};
        steps.push_back("eof");
        // Awaited during the end-of-frame step itself, so it must wait for the next frame's end
        // and not resume in the same one.
        co_await EndOfFrame{};
        steps.push_back("eof2");
    };
    routines().start(routine4());
    engine.runFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"render", "eof"}));
    engine.runFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"render", "eof", "render", "eof2"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToEndBeforeParentGoesOn) {
    auto child = [&]() -> Routine {
        steps.push_back("child start");
        co_await NextFrame{};
        steps.push_back("child end");
    };
    auto routine5 = [&]() -> Routine {
        steps.push_back("parent start");
        // The parent stays suspended until the child's body ends, then goes on in that same frame.
        // It even starts the second child there, which is why one runFrame adds three steps.
        co_await child();
        steps.push_back("parent end");
        co_await child();  // a child that waits again
        steps.push_back("parent done");
    };
    routines().start(routine5());
    EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start"}));
    engine.runFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start", "child end",
                                               "parent end", "child start"}));
    engine.runFrame();
    EXPECT_EQ(steps.back(), "parent done");
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StoppingAParentStopsTheNestedRoutine) {
    // Lives in the child's coroutine frame, so its destructor reports when that frame is
    // destroyed, even though the body never reaches its end.
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    bool childFrameGone = false;
    bool childFinished = false;
    auto child = [&]() -> Routine {
        Guard g{&childFrameGone};
        co_await Seconds{10};
        childFinished = true;
    };
    auto routine6 = [&]() -> Routine { co_await child(); };
    auto h = routines().start(routine6());
    engine.runFrame();
    routines().stop(h);
    // Checked before any further frame: stopping the parent destroys the nested frame at once.
    EXPECT_TRUE(childFrameGone);
    // 200 frames are 20 s, well past the child's 10 s wait, so a child still scheduled would have
    // finished.
    engine.runFrames(200);
    EXPECT_FALSE(childFinished);
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    RoutineHandle self;
    int after = 0;
    auto routine7 = [&]() -> Routine {
        // This wait comes first because self is assigned only after start returns, and the
        // routine's first stretch runs inside start.
        co_await NextFrame{};
        // The stop comes while this routine is itself executing; the wait after it must never
        // resume.
        routines().stop(self);
        co_await NextFrame{};
        ++after;
    };
    self = routines().start(routine7());
    engine.runFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(routines().isRunning(self));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool open = false;
    bool passed = false;
    auto routine8 = [&]() -> Routine {
        co_await WaitUntil{[&] { return open; }};
        passed = true;
    };
    routines().start(routine8());
    engine.runFrames(3);
    EXPECT_FALSE(passed);
    // Changed between frames, so the condition is seen as true in the next frame, not at the
    // moment of the change.
    open = true;
    engine.runFrame();
    EXPECT_TRUE(passed);
}

struct Looper : Component {
    int ticks = 0;
    void onEnable() override {
        startRoutine(loop());
    }
    // Runs without end and uses the component's own member, so it must be stopped before the
    // component goes away.
    Routine loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

TEST_F(RoutineTest, RoutinesStopWithTheirNodeAndComponent) {
    Node& n = engine.scenes().activeScene().createNode("n");
    auto& looper = n.addComponent<Looper>();
    engine.runFrames(2);
    // One tick comes from the first stretch inside onEnable, and two from the frames.
    EXPECT_EQ(looper.ticks, 3);
    n.setActive(false);
    engine.runFrames(2);
    EXPECT_EQ(looper.ticks, 3) << "deactivating the node stops its routines";
    n.setActive(true);  // onEnable starts a fresh one
    EXPECT_EQ(looper.ticks, 4);
    n.destroy();
    engine.runFrames(3);
    EXPECT_EQ(routines().runningCount(), 0u);
}

}  // namespace
}  // namespace sl
