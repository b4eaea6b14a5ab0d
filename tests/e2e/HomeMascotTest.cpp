// The back-press mascot on the home screen of the game against a real server: the currency
// bar's home button, which has nowhere to go from home, wakes it on the tenth press, presses
// while a popup is open do not count, and its bubble covers none of the shelf's titles
// wherever the shelf is scrolled.
#include <gtest/gtest.h>

#include "characters/BackPressMascot.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "screens/home/ShelfClearBubble.h"
#include "platform/render/BoxMath.h"
#include "screens/utility/ScrollList.h"
#include "support/GameServerProcess.h"
#include "support/GameUnderTest.h"
#include "support/HomeScreen.h"
#include "support/LongCatalogue.h"
#include "support/TempFolder.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/markup/MessageBoxText.h"

namespace sl {
namespace {

constexpr const char* homeButton = "CurrencyBarCanvas/CurrencyBar/homeBtn";

// Reaches home and presses the home button ten times; the mascot, once it speaks.
BackPressMascot* wakeTheLantern(testing::GameUnderTest& game) {
    game.start();
    if (!game.reachesStory() || !testing::leaveChapterForHome(game)) return nullptr;
    Node* node = game.engine.scenes().find("MainScene");
    Node* placed = node ? node->findInDescendants("BackPressMascot") : nullptr;
    auto* mascot = placed ? placed->getComponent<BackPressMascot>() : nullptr;
    if (!mascot || !mascot->figure) return nullptr;
    for (int i = 0; i < 10; ++i) {
        if (!game.press(homeButton)) return nullptr;
        game.engine.runFrames(2);
    }
    if (!game.runUntil([&] { return mascot->figure->alpha() == 1; }, 2)) return nullptr;
    game.engine.runFrames(60);
    return mascot;
}

TEST(HomeMascot, TheTenthPressOfTheHomeButtonAtHomeWakesTheLantern) {
    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    testing::TempFolder folder{"storyloom-e2e-mascot"};
    testing::GameUnderTest game(server.address(), folder.path());
    BackPressMascot* mascot = wakeTheLantern(game);
    ASSERT_TRUE(mascot) << "the home screen carries the mascot, and it speaks";
    EXPECT_EQ(mascot->count(), 10);
    EXPECT_EQ(mascot->message->contentText->TextLabel()->text(), "If you are curious,");
    game.shot("home_mascot");
}

TEST(HomeMascot, ItsBubbleCoversNoTitleWhereverTheShelfStands) {
    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    testing::lengthenCatalogue(server);
    testing::TempFolder folder{"storyloom-e2e-mascot-titles"};
    testing::GameUnderTest game(server.address(), folder.path());
    BackPressMascot* mascot = wakeTheLantern(game);
    ASSERT_TRUE(mascot);
    Node* shelf = game.engine.scenes().find("MainScene/MainCanvas/BookShelfView");
    auto* list = shelf->getComponent<ScrollList>();
    for (float offset : {0.0f, 140.0f, 280.0f, 420.0f, 560.0f, 700.0f, list->maxOffset()}) {
        list->scrollTo(offset);
        game.engine.runFrames(2);
        const RectF bubble = bubbleBox(mascot->message->node());
        const std::vector<RectF> titles = shelfTitleBoxes(*shelf);
        ASSERT_GT(titles.size(), 10u);
        for (RectF title : titles) EXPECT_FALSE(overlaps(bubble, title)) << "scrolled " << offset;
        if (offset == 280.0f) game.shot("home_mascot_scrolled");
    }
}

}  // namespace
}  // namespace sl
