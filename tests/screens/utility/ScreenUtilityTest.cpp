// The screen utility components on their own nodes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "screens/utility/DeveloperAids.h"
#include "screens/utility/EntryAnimations.h"
#include "screens/utility/FPSLock.h"
#include "screens/utility/LayoutFitting.h"
#include "screens/utility/ParticleBurst.h"
#include "screens/utility/TouchParticle.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas.h"
#include "state/GameData.h"

namespace sl {
namespace {

// The fixed step makes frame counts exact times whatever the machine's speed: 30 frames are half a
// second. The nodes belong to the engine's scene, so references from node() must not be used after
// the Screen is gone.
struct Screen {
    Screen() { engine.service<Renderer>(); }
    Node& node(const char* name) { return engine.scenes().activeScene().createNode(name); }
    Engine engine{Clock::fixedStep(1.0 / 60.0)};
};

TEST(ScreenUtility, AnEntryAnimationStartsFromNothingEveryTimeTheNodeIsSwitchedOn) {
    Screen s;
    Node& n = s.node("Panel");
    n.addComponent<OnEnableAnimation>();
    // No frame has run yet, so the scale has to drop to 0 while the component is being added.
    // Otherwise the panel could be seen at full size for a frame.
    EXPECT_EQ(n.localScale().x, 0);
    s.engine.runFrames(30);
    EXPECT_EQ(n.localScale().x, 1);
    n.setActive(false);
    n.setActive(true);
    EXPECT_EQ(n.localScale().x, 0);
}

TEST(ScreenUtility, AMovementAnimationSlidesBackToWhereTheNodeWasLaidOut) {
    Screen s;
    Node& n = s.node("Panel");
    // The node is switched off first because the animation begins on switching on. Position and
    // offset must both be in place by then.
    n.setActive(false);
    n.setLocalPosition({10, 20});
    n.addComponent<OnEnableMovementAnimation>().offset = {0, -300};
    n.setActive(true);
    // The start is the laid-out position plus the offset, 20 - 300 = -280, and the slide ends back
    // at 20.
    EXPECT_EQ(n.localPosition().y, -280);
    s.engine.runFrames(30);
    EXPECT_EQ(n.localPosition().y, 20);
}

TEST(ScreenUtility, APlacementFollowsTheLargestRatioTheScreenReaches) {
    struct Case {
        float aspect;
        Vec2 expected;
    };
    // The ratio 1.8 reaches 1.5 but not 2.0 and gives 15. The ratio 2.2 reaches both, and the
    // larger threshold wins with 20. The ratio 1.4 reaches neither, so the node keeps its own
    // position of (1, 1).
    for (Case c : {Case{1.8f, {15, 0}}, Case{2.2f, {20, 0}}, Case{1.4f, {1, 1}}}) {
        Screen s;
        Node& n = s.node("Badge");
        n.setLocalPosition({1, 1});
        auto& byRatio = n.addComponent<SetArchoredPositionByAspectRatio>();
        byRatio.settings = {{{15, 0}, 1.5f}, {{20, 0}, 2.0f}};
        byRatio.aspectOverride = c.aspect;
        s.engine.runFrame();
        EXPECT_EQ(n.localPosition().x, c.expected.x) << c.aspect;
        EXPECT_EQ(n.localPosition().y, c.expected.y) << c.aspect;
    }
}

TEST(ScreenUtility, AWiderParentScalesAndMovesTheNodeWithIt) {
    Screen s;
    Node& parent = s.node("Row");
    parent.setSize({1000, 200});
    Node& n = parent.createChild("Card");
    n.setLocalPosition({40, -8});
    n.addComponent<ScaleRectTransformToParent>();
    s.engine.runFrame();
    // One factor serves scale and both coordinates: at a parent width of 1000 it is 1.25, so 40
    // becomes 50 and -8 becomes -10.
    EXPECT_FLOAT_EQ(n.localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(n.localPosition().x, 50);
    EXPECT_FLOAT_EQ(n.localPosition().y, -10);
}

TEST(ScreenUtility, AScrollListOpensAtItsLeftEdge) {
    Screen s;
    Node& n = s.node("Content");
    // The reset happens on switching on, so the scrolled position is set while the node is off.
    // Only x returns to 0; the 12 in y has to survive.
    n.setActive(false);
    n.setLocalPosition({-640, 12});
    n.addComponent<ScrollviewContent_Reset>();
    n.setActive(true);
    EXPECT_EQ(n.localPosition().x, 0);
    EXPECT_EQ(n.localPosition().y, 12);
}

TEST(ScreenUtility, TheVersionLabelShowsVersionAndLanguageUntilTheConfigurationArrives) {
    // gameConfig is static and shared with other tests in the process, so it is emptied before the
    // first check and again at the end.
    GameData::gameConfig.reset();
    EXPECT_EQ(VersionInfoText::text(), std::string(STORYLOOM_TEST_VERSION) + " " +
                                           GameData::GameLanguageCode);
    GameData::gameConfig.emplace();
    GameData::gameConfig->patch_version = "1.4.2";
    EXPECT_NE(VersionInfoText::text().find("\n1.4.2"), std::string::npos);
    GameData::gameConfig.reset();
}

TEST(ScreenUtility, ANodeShowsUpNowAndThenByItsPercentage) {
    // The draws sit on both sides of the limit: 98 still removes the node, 99 keeps it. Two draws
    // out of 1 to 100 therefore let it stay.
    for (int drawn : {1, 98, 99, 100}) {
        Screen s;
        Node& n = s.node("Rare");
        // The component is built by hand because the draw is decided on attaching. With
        // addComponent the replacement draw would come too late. The unique_ptr below hands
        // ownership to the node.
        auto* random = new DestoryOnRandom;
        random->draw = [drawn] { return drawn; };
        n.attachComponent(std::unique_ptr<Component>(random));
        // Asked for at once; the node goes at the end of the frame.
        EXPECT_EQ(n.isDestroyed(), drawn <= 98) << drawn;
    }
}

// A canvas carrying the sparkles, as the game's persistent one does.
TouchParticle& touchCanvas(Screen& s) {
    Node& canvas = s.node("PersistentCanvas");
    canvas.addComponent<Canvas>();
    Node& n = canvas.createChild("TouchParticle");
    n.addComponent<ParticleBurst>();
    return n.addComponent<TouchParticle>();
}

TEST(ScreenUtility, ATouchSparklesWhereItLandsAndTheSparklesAreGoneSoonAfter) {
    Screen s;
    TouchParticle& touch = touchCanvas(s);
    s.engine.runFrame();
    // 540×960 pixels show the 1080×1920 canvas at half size; the canvas origin is the middle.
    s.engine.service<Input>().tap({270 + 100, 480 - 200});
    s.engine.runFrame();
    // The tap is 100 pixels right of the middle and 200 above it. Each pixel is two canvas units,
    // giving 200 and 400. Screen y grows downwards and canvas y upwards, hence the minus in the
    // tap and the plus here.
    EXPECT_EQ(touch.node().localPosition().x, 200);
    EXPECT_EQ(touch.node().localPosition().y, 400);
    EXPECT_EQ(touch.node().childCount(), 3u) << "EmitAmount particles";
    // A few frames in, the particles are still alive, so the screenshot shows them. The 32 frames
    // that follow take them past their end.
    s.engine.runFrames(8);
    std::filesystem::create_directories(std::string(STORYLOOM_BUILD_DIR) + "/screenshots");
    EXPECT_TRUE(s.engine.service<Renderer>().savePng(std::string(STORYLOOM_BUILD_DIR) +
                                                     "/screenshots/touch_sparkles.png"));
    s.engine.runFrames(32);
    EXPECT_EQ(touch.node().childCount(), 0u);
    EXPECT_NE(touch.node().scene(), &s.engine.scenes().activeScene()) << "it survives scene changes";
}

TEST(ScreenUtility, ASecondTouchCanvasRemovesItselfAndTheFirstKeepsSparkling) {
    Screen s;
    TouchParticle& first = touchCanvas(s);
    TouchParticle& second = touchCanvas(s);
    // The surplus canvas goes at the end of a frame, so one must run before the checks. After it,
    // second refers to a destroyed component and must not be used.
    s.engine.runFrame();
    EXPECT_EQ(TouchParticle::instance(), &first);
    // Both canvases have this name. Finding neither in the active scene also shows that the first
    // has moved out of it.
    EXPECT_EQ(s.engine.scenes().activeScene().find("PersistentCanvas"), nullptr)
        << "the later copy's canvas is gone";
    (void)second;
}

TEST(ScreenUtility, AFrameLockSetsTheTargetFrameRate) {
    Screen s;
    Node& n = s.node("Pacing");
    n.setActive(false);
    // The lock is applied on switching on, so TargetFPS is set while the node is still off.
    n.addComponent<FPSLock>().TargetFPS = 30;
    n.setActive(true);
    EXPECT_EQ(s.engine.service<Renderer>().targetFrameRate(), 30);
}

}  // namespace
}  // namespace sl
