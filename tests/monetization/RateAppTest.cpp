// The rate prompt after a completed chapter.
#include <gtest/gtest.h>

#include "monetization/MonetizationStage.h"
#include "monetization/rateapp/RateAppDialogHandler.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/AlphaGroup.h"
#include "platform/services/Analytics.h"
#include "state/GameData.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// The holder is inactive while the handler gets its group and callbacks, so its awake runs only at
// setActive(true), with those fields filled in. The box is hidden after that, so each test starts
// with the prompt closed. Analytics points at a member of this struct, so the destructor
// uninstalls it before that member goes away.
struct Prompt : monetizationtest::Stage {
    Prompt() {
        Analytics::install(&analytics);
        Node& holder = engine.scenes().activeScene().createNode("RateApp");
        holder.setActive(false);
        Node& box = holder.createChild("Prompt");
        group = &box.addComponent<AlphaGroup>();
        handler = &holder.addComponent<RateAppDialogHandler>();
        handler->canvasGroup = group;
        // Recorders stand in for both ways out, so no browser opens and no scene loads. Returning
        // success makes the handler see the link as opened.
        handler->openURL = [this](const std::string& url) {
            opened.push_back(url);
            return success();
        };
        handler->leaveTo = [this](std::string_view scene) { left.emplace_back(scene); };
        holder.setActive(true);
        box.setActive(false);
    }
    ~Prompt() { Analytics::install(nullptr); }
    // A missing key reads as 0, so a player who never pressed rate counts as not rated.
    int rated() { return static_cast<int>(prefs.getInt("GAME_DATA_RATED_APP_KEY", 0)); }

    MemoryAnalytics analytics;
    AlphaGroup* group = nullptr;
    RateAppDialogHandler* handler = nullptr;
    std::vector<std::string> opened, left;
};

TEST(RateApp, AChapterAcceptedByTheServerOpensThePromptWhichTakesTapsOnceGrown) {
    Prompt p;
    EventCenter::instance().RaiseEvent(EventNames::UserNotRatedApp);
    EXPECT_TRUE(p.group->node().activeSelf());
    // The box is shown at once but refuses taps while it grows; 0.4 simulated seconds outlast the
    // growth.
    EXPECT_FALSE(p.group->interactable());
    p.runSeconds(0.4);
    EXPECT_EQ(p.group->node().localScale().x, 1);
    EXPECT_TRUE(p.group->interactable());
}

TEST(RateApp, RatingOpensTheStorePageRemembersItAndGoesHome) {
    Prompt p;
    // The & and = would separate query parameters. Encoded as %26 and %3D they stay part of the id
    // value.
    p.handler->AppPackageName = "com.storyloom.game&evil=1";
    p.handler->OpenDialog();
    p.runSeconds(0.4);
    p.handler->RateButton();
    ASSERT_EQ(p.opened.size(), 1u);
    EXPECT_EQ(p.opened[0],
              "https://play.google.com/store/apps/details?id=com.storyloom.game%26evil%3D1")
        << "the identifier cannot add to the link";
    EXPECT_EQ(p.rated(), 1);
    EXPECT_EQ(p.analytics.count("rate_us_btn"), 1);
    // RateButton opens the link, stores the flag and logs the event at once, while leaving waits
    // for the closing animation.
    EXPECT_TRUE(p.left.empty()) << "the prompt closes first";
    p.runSeconds(0.5);
    EXPECT_FALSE(p.group->node().activeSelf());
    EXPECT_EQ(p.left, (std::vector<std::string>{"MainScene"}));
}

TEST(RateApp, SkippingLeavesTheQuestionForTheNextChapter) {
    Prompt p;
    p.handler->OpenDialog();
    p.runSeconds(0.4);
    p.handler->SkipButton();
    p.runSeconds(0.5);
    EXPECT_EQ(p.rated(), 0);
    EXPECT_TRUE(p.opened.empty());
    ASSERT_EQ(p.analytics.count("rate_us_cancel_btn"), 1);
    EXPECT_EQ(p.analytics.events.back().parameters.at(0).name, "progess");
    EXPECT_EQ(p.left.size(), 1u);
}

TEST(RateApp, ClosingAPromptThatIsNotShownDoesNothing) {
    Prompt p;
    bool called = false;
    // The box is hidden, so even the callback is dropped: a caller must not count on it to go on.
    p.handler->CloseDialog([&] { called = true; });
    p.runSeconds(0.5);
    EXPECT_FALSE(called);
}

TEST(RateApp, OnlyWebLinksAreOpened) {
    Prompt p;
    // The form has the package placeholder but no web scheme, so storeLink gives nothing and
    // RateButton opens nothing, though it still stores the flag.
    p.handler->storeLinkForm = "file:///etc/passwd?{package}";
    EXPECT_FALSE(p.handler->storeLink());
    p.handler->OpenDialog();
    p.runSeconds(0.4);
    p.handler->RateButton();
    EXPECT_TRUE(p.opened.empty());
    EXPECT_EQ(p.rated(), 1) << "the player did press rate";
}

}  // namespace
}  // namespace sl
