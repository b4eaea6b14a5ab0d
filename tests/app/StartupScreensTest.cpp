// The start-up screens as a new player meets them, answered by hand: the language chooser,
// the user agreement, the login offer, and the dialog of a network that is not there. Each
// is written to build/screenshots/startup/.
#include <gtest/gtest.h>

#include "content/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/AlphaGroup.h"
#include "screens/DialogAnimation.h"
#include "support/GameUnderTest.h"
#include "support/TempFolder.h"

namespace sl {
namespace {

// A node that does not exist yet counts as not showing, so runUntil can poll this before the
// dialog has been made. A showing animation is not enough by itself: a parent may be inactive,
// which activeInHierarchy catches.
bool showing(testing::GameUnderTest& game, const char* name) {
    Node* node = game.engine.scenes().activeScene().findInDescendants(name);
    auto* animation = node ? node->getComponent<DialogAnimation>() : nullptr;
    return animation && animation->showing() && node->activeInHierarchy();
}

TEST(StartupScreens, ANewPlayerChoosesALanguageAcceptsTheAgreementAndIsOfferedTheLogin) {
    testing::TempFolder folder("storyloom-startup-screens");
    // autoAnswer is off so that the dialogs wait for the presses below. No language is set here,
    // and the first screen expected is the chooser.
    testing::GameUnderTest game("http://127.0.0.1:9", folder.path(), [](Settings& s) {
        s.autoAnswer = false;
        s.offline = true;
    });
    game.start();
    Node* chooser = game.engine.scenes().activeScene().findInDescendants("LanguageSelect");
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(game.runUntil([&] { return chooser->getComponent<AlphaGroup>()->alpha() >= 1; }, 5));
    game.shot("startup/language");

    ASSERT_TRUE(game.press("SplashScene/SplashCanvas/LanguageSelect/language_pt"));
    // A press is followed by a wait for the next screen, because the order is part of the test:
    // chooser, agreement, login offer, disconnected dialog.
    ASSERT_TRUE(game.runUntil([&] { return showing(game, "eulaDialog"); }, 5));
    game.engine.runFrames(30);
    EXPECT_EQ(LocalizationManager::currentLanguageCode(), "pt");
    game.shot("startup/agreement");

    ASSERT_TRUE(game.press("DialogCanvas/eulaDialog/eulaDialogAcceptButton"));
    ASSERT_TRUE(game.runUntil([&] { return showing(game, "loginDialog"); }, 5));
    game.engine.runFrames(30);
    game.shot("startup/login");
    EXPECT_FALSE(showing(game, "eulaDialog"));

    ASSERT_TRUE(game.press("DialogCanvas/loginDialog/loginDialogLaterButton"));
    ASSERT_TRUE(game.runUntil([&] { return !game.openDialogs().empty(); }, 5));
    EXPECT_EQ(game.openDialogs().front().title, "Disconnected");
    game.engine.runFrames(30);
    game.shot("startup/disconnected");

    // A second store on the same folder reads the saved choices without going through the running
    // game. The key strings must match the saved spelling to the letter.
    PreferenceStore prefs(folder.path());
    EXPECT_EQ(prefs.getString("GAME_DATA_LANGUAGE_KEY"), "pt");
    EXPECT_EQ(prefs.getString("GAME_DATA_ACCEPT_EULA_KEY"), "true");
    EXPECT_EQ(prefs.getString("GAME_DATA_FIRSY_TIME_FACEBOOK_LOGIN_KEY"), "true");
}

TEST(StartupScreens, TheAgreementButtonPressedTwiceAcceptsOnce) {
    testing::TempFolder folder("storyloom-startup-twice");
    testing::GameUnderTest game("http://127.0.0.1:9", folder.path(), [](Settings& s) {
        s.autoAnswer = false;
        s.offline = true;
        // With the language given, the test goes straight to waiting for the agreement and never
        // presses the chooser.
        s.language = "en";
    });
    game.start();
    ASSERT_TRUE(game.runUntil([&] { return showing(game, "eulaDialog"); }, 5));
    game.press("DialogCanvas/eulaDialog/eulaDialogAcceptButton");
    game.press("DialogCanvas/eulaDialog/eulaDialogAcceptButton");
    game.engine.runFrames(60);
    int disconnected = 0;
    // The comparison adds 1 for a match. In the first test this dialog follows the press on the
    // login offer's later button, so one here would mean the offer had been passed over.
    for (const auto& dialog : game.seen) disconnected += dialog.title == "Disconnected";
    EXPECT_TRUE(showing(game, "loginDialog"));
    EXPECT_EQ(disconnected, 0) << "the login offer comes first, once";
}

// The runtime hands the address over after GameData is made; the log names the one in use.
TEST(StartupScreens, TheLogNamesTheServerAddressInUse) {
    testing::TempFolder folder("storyloom-startup-address");
    testing::GameUnderTest game("http://127.0.0.1:9", folder.path(), [](Settings& s) {
        s.autoAnswer = false;
        s.offline = true;
    });
    // Made before start() so that lines logged during the start are counted. The expected count of
    // exactly 1 also fails if the address is logged twice.
    LogRecorder log;
    game.start();
    game.engine.runFrames(2);
    EXPECT_EQ(log.count("Server URL:http://127.0.0.1:9"), 1);
    EXPECT_EQ(log.count("Server URL:127.0.0.1:8080"), 0);
}

}  // namespace
}  // namespace sl
