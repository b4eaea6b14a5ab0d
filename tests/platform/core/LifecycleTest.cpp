/*
 * Pins down the order in which the engine drives components, scenes, singletons and services.
 * Recorder components append their tag and the hook's name to one global list, and the tests step
 * frames by hand and compare that list with what they expect. The fixture empties the list before
 * each test, and some tests empty it midway to look at one stage alone. Changing when a hook runs
 * will therefore show up here as a different sequence.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace sl {
namespace {

std::vector<std::string> calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    void awake() override { calls.push_back(tag_ + ".awake"); }
    void onEnable() override { calls.push_back(tag_ + ".enable"); }
    void start() override { calls.push_back(tag_ + ".start"); }
    void update() override { calls.push_back(tag_ + ".update"); }
    void onDisable() override { calls.push_back(tag_ + ".disable"); }
    void onDestroy() override { calls.push_back(tag_ + ".destroy"); }
    void onApplicationPause(bool p) override { calls.push_back(tag_ + (p ? ".pause" : ".resume")); }
    void onApplicationQuit() override { calls.push_back(tag_ + ".quit"); }

private:
    std::string tag_;
};

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Engine engine{Clock::fixedStep()};
    Scene& scene() { return engine.scenes().activeScene(); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, RunsHooksInOrder) {
    Node& n = scene().createNode("n");
    n.addComponent<Recorder>();
    // awake and onEnable run inside addComponent itself. start waits for the first frame, where it
    // comes just before the first update.
    EXPECT_EQ(calls, (Calls{"r.awake", "r.enable"}));
    engine.runFrame();
    engine.runFrame();
    EXPECT_EQ(calls, (Calls{"r.awake", "r.enable", "r.start", "r.update", "r.update"}));
    calls.clear();
    n.setActive(false);
    // This frame adds no update, because the node is inactive. Activating it again repeats neither
    // awake nor start.
    engine.runFrame();
    n.setActive(true);
    EXPECT_EQ(calls, (Calls{"r.disable", "r.enable"}));
    calls.clear();
    // Destruction waits for the frame: the component still gets one update, and only then
    // onDisable and onDestroy.
    n.destroy();
    engine.runFrame();
    EXPECT_EQ(calls, (Calls{"r.update", "r.disable", "r.destroy"}));
}

TEST_F(LifecycleTest, InactiveNodeWakesOnlyWhenActivated) {
    Node& n = scene().createNode("n");
    n.setActive(false);
    auto& r = n.addComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    // Disabled before its first activation, the component still wakes with its node, but onEnable
    // waits until it is enabled itself.
    r.setEnabled(false);
    n.setActive(true);
    EXPECT_EQ(calls, (Calls{"r.awake"}));
    r.setEnabled(true);
    EXPECT_EQ(calls, (Calls{"r.awake", "r.enable"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void update() override {
            // Adding a component in the middle of the update pass wakes it at once, but its start
            // and first update belong to the next frame. The flag limits this to one.
            if (!spawned) node().addComponent<Recorder>("late");
            spawned = true;
        }
        bool spawned = false;
    };
    scene().createNode("n").addComponent<Spawner>();
    engine.runFrame();
    EXPECT_EQ(calls, (Calls{"late.awake", "late.enable"}));
    engine.runFrame();
    EXPECT_EQ(calls, (Calls{"late.awake", "late.enable", "late.start", "late.update"}));
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedOnceAndOthersGoOn) {
    struct Thrower : Component {
        void update() override { throw std::runtime_error("boom"); }
    };
    LogRecorder log;
    scene().createNode("bad").addComponent<Thrower>();
    scene().createNode("good").addComponent<Recorder>();
    engine.runFrames(3);
    // The update throws in all three frames but is logged once, with the component's type, its
    // node and the message. The recorder on the other node still gets its three updates.
    EXPECT_EQ(log.count("Thrower.update failed on node \"bad\": boom"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.update"), 3);
}

TEST_F(LifecycleTest, PauseResumeAndQuitReachEveryComponent) {
    scene().createNode("a").addComponent<Recorder>("a");
    Node& b = scene().createNode("b");
    b.addComponent<Recorder>("b");
    Node& kept = scene().createNode("kept");
    kept.addComponent<Recorder>("k");
    // Moves the node out of the active scene, so the application hooks must reach the persistent
    // scene too.
    engine.scenes().dontDestroyOnLoad(kept);
    calls.clear();
    engine.applicationPause(true);
    engine.applicationPause(false);
    engine.applicationQuit();
    for (const char* tag : {"a", "b", "k"})
        for (const char* what : {".pause", ".resume", ".quit"})
            EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(tag) + what), 1) << tag << what;
}

TEST_F(LifecycleTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    engine.scenes().registerScene("Next", [](Scene& s) { s.createNode("hello").addComponent<Recorder>("next"); });
    scene().createNode("old").addComponent<Recorder>("old");
    auto load = engine.scenes().loadSceneAsync("Next");
    // Has to be cleared before a frame runs, or the load could complete at once. While it is
    // false, progress stops at 0.9 however many frames pass.
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    engine.runFrame();
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    engine.runFrames(5);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "next.awake"), 0) << "nothing wakes before activation";
    load->allowSceneActivation = true;
    // A single frame is enough to finish: the old scene's components are destroyed, the new scene
    // becomes active and its nodes wake.
    engine.runFrame();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Next");
    EXPECT_NE(engine.scenes().find("hello"), nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "old.destroy"), 1);
}

// claimInstance() is true only for the component that becomes the instance, so a duplicate leaves
// no "claimed" in the list.
struct Service : PersistentSingleton<Service> {
    void awake() override {
        if (claimInstance()) calls.push_back("claimed");
    }
};

TEST_F(LifecycleTest, PersistentSingletonSurvivesAndLaterDuplicateDestroysItsNode) {
    // The loaded scene brings a Service node of its own, so its awake meets the instance that
    // survived from the first scene. The newcomer has to give way, and its whole node goes with
    // it.
    engine.scenes().registerScene("Other", [](Scene& s) { s.createNode("Service").addComponent<Service>(); });
    Node& first = scene().createNode("Service");
    first.addComponent<Service>();
    Service* original = Service::instance();
    engine.scenes().loadScene("Other");
    engine.runFrame();
    EXPECT_EQ(Service::instance(), original);
    EXPECT_EQ(engine.scenes().activeScene().find("Service"), nullptr) << "the duplicate's node is gone";
    EXPECT_NE(engine.scenes().persistentScene().find("Service"), nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "claimed"), 1);
}

// The log messages use singletonName, not the type's own name, so they speak of CurrencyBar.
struct Bar : SceneSingleton<Bar> {
    static constexpr std::string_view singletonName = "CurrencyBar";
    void awake() override { registerInstance(); }
};

TEST_F(LifecycleTest, SceneSingletonComplainsAboutTwinsAndAbsence) {
    LogRecorder log;
    EXPECT_EQ(Bar::Instance(), nullptr);
    EXPECT_EQ(log.count("CurrencyBar Instance not instantiate!"), 1);
    scene().createNode("a").addComponent<Bar>();
    auto& second = scene().createNode("b").addComponent<Bar>();
    EXPECT_EQ(log.count("There are two instance of CurrencyBar!"), 1);
    // Unlike the persistent kind, which keeps the first, a scene singleton complains about the
    // twin and then lets the latest one take over.
    EXPECT_EQ(Bar::Instance(), &second);
}

TEST_F(LifecycleTest, FrameRunsServicesInPhaseOrder) {
    struct Phases : EngineService {
        explicit Phases(Engine& e) {
            // Joined with endOfFrame first, so the recorded 0 to 5 shows that the engine goes by
            // the phase values and not by the order of joining.
            for (auto p : {FramePhase::endOfFrame, FramePhase::render, FramePhase::tweens,
                           FramePhase::routines, FramePhase::update, FramePhase::input})
                e.joinPhase(p, *this);
        }
        void runPhase(FramePhase p) override { seen.push_back(static_cast<int>(p)); }
        std::vector<int> seen;
    };
    auto& phases = engine.service<Phases>();
    engine.runFrame();
    EXPECT_EQ(phases.seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace sl
