// The screen utility components on their own nodes.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "screens/utility/DeveloperAids.h"
#include "screens/utility/EntryAnimations.h"
#include "screens/utility/LayoutFitting.h"
#include "state/GameData.h"

namespace sl {
namespace {

struct Screen {
    Screen() { engine.service<Renderer>(); }
    Node& node(const char* name) { return engine.scenes().activeScene().createNode(name); }
    Engine engine{Clock::fixedStep(1.0 / 60.0)};
};

TEST(ScreenUtility, AnEntryAnimationStartsFromNothingEveryTimeTheNodeIsSwitchedOn) {
    Screen s;
    Node& n = s.node("Panel");
    n.addComponent<OnEnableAnimation>();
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
    n.setActive(false);
    n.setLocalPosition({10, 20});
    n.addComponent<OnEnableMovementAnimation>().offset = {0, -300};
    n.setActive(true);
    EXPECT_EQ(n.localPosition().y, -280);
    s.engine.runFrames(30);
    EXPECT_EQ(n.localPosition().y, 20);
}

TEST(ScreenUtility, APlacementFollowsTheLargestRatioTheScreenReaches) {
    struct Case {
        float aspect;
        Vec2 expected;
    };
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
    EXPECT_FLOAT_EQ(n.localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(n.localPosition().x, 50);
    EXPECT_FLOAT_EQ(n.localPosition().y, -10);
}

TEST(ScreenUtility, AScrollListOpensAtItsLeftEdge) {
    Screen s;
    Node& n = s.node("Content");
    n.setActive(false);
    n.setLocalPosition({-640, 12});
    n.addComponent<ScrollviewContent_Reset>();
    n.setActive(true);
    EXPECT_EQ(n.localPosition().x, 0);
    EXPECT_EQ(n.localPosition().y, 12);
}

TEST(ScreenUtility, TheVersionLabelShowsVersionAndLanguageUntilTheConfigurationArrives) {
    GameData::gameConfig.reset();
    EXPECT_EQ(VersionInfoText::text(), std::string(STORYLOOM_TEST_VERSION) + " " +
                                           GameData::GameLanguageCode);
    GameData::gameConfig.emplace();
    GameData::gameConfig->patch_version = "1.4.2";
    EXPECT_NE(VersionInfoText::text().find("\n1.4.2"), std::string::npos);
    GameData::gameConfig.reset();
}

TEST(ScreenUtility, ANodeShowsUpNowAndThenByItsPercentage) {
    for (int drawn : {1, 98, 99, 100}) {
        Screen s;
        Node& n = s.node("Rare");
        auto* random = new DestoryOnRandom;
        random->draw = [drawn] { return drawn; };
        n.attachComponent(std::unique_ptr<Component>(random));
        // Asked for at once; the node goes at the end of the frame.
        EXPECT_EQ(n.isDestroyed(), drawn <= 98) << drawn;
    }
}

}  // namespace
}  // namespace sl
