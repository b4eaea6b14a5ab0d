// The back-press mascot on the home screen of the game against a real server: the currency
// bar's home button, which has nowhere to go from home, wakes it on the tenth press, and
// presses while a popup is open do not count.
#include <gtest/gtest.h>

#include "characters/BackPressMascot.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "support/GameServerProcess.h"
#include "support/GameUnderTest.h"
#include "support/HomeScreen.h"
#include "support/TempFolder.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/markup/MessageBoxText.h"

namespace sl {
namespace {

constexpr const char* homeButton = "CurrencyBarCanvas/CurrencyBar/homeBtn";

TEST(HomeMascot, TheTenthPressOfTheHomeButtonAtHomeWakesTheLantern) {
    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    testing::TempFolder folder{"storyloom-e2e-mascot"};
    testing::GameUnderTest game(server.address(), folder.path());
    game.start();
    ASSERT_TRUE(game.reachesStory());
    ASSERT_TRUE(testing::leaveChapterForHome(game));
    Node* node = game.engine.scenes().find("MainScene");
    Node* placed = node ? node->findInDescendants("BackPressMascot") : nullptr;
    ASSERT_TRUE(placed) << "the home screen carries the mascot";
    auto* mascot = placed->getComponent<BackPressMascot>();
    ASSERT_TRUE(mascot && mascot->figure);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(game.press(homeButton));
        game.engine.runFrames(2);
    }
    EXPECT_EQ(mascot->count(), 10);
    ASSERT_TRUE(game.runUntil([&] { return mascot->figure->alpha() == 1; }, 2));
    game.engine.runFrames(60);
    EXPECT_EQ(mascot->message->contentText->TextLabel()->text(), "If you are curious,");
    game.shot("home_mascot");
}

}  // namespace
}  // namespace sl
