// The game against a real storyloom-server: a fresh install reaches chapter 1's first line
// and the server holds the account and the position; each start-up step's failure shows its
// dialog, nothing proceeds meanwhile, the button recovers once the server is back, and
// nothing is granted twice.
#include <gtest/gtest.h>

#include "content/LocalizationManager.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Renderer.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/GameData.h"
#include "support/FaultProxy.h"
#include "support/GameServerProcess.h"
#include "support/GameUnderTest.h"
#include "support/HomeScreen.h"
#include "support/TempFolder.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/markup/MessageBoxText.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {
namespace {

using testing::Fault;
using testing::FaultProxy;
using testing::GameUnderTest;
using testing::SeenDialog;
using testing::TempFolder;

// Starts the game against a server process, directly or through a FaultProxy that spoils chosen
// requests, and checks the scene, the dialogs and the server's records. The fixture owns the
// server and the player's folder; a test makes its own game and runs it until a condition holds or
// the time is up. The fixture's helpers ask the server itself and not the proxy, so an injected
// fault does not disturb the checks. One account leaves two new_account rows, and a count of 2
// after a recovery shows that nothing was granted again.
class OnlineStartup : public ::testing::Test {
  protected:
    // The account rows of the ledger: one per currency for each account made.
    int accountsMade() {
        int made = 0;
        // Only the stored user's rows are searched, so the id must have been saved before the
        // count means anything.
        for (const auto& row : server.ledger(userId()))
            if (row.action == "new_account") ++made;
        return made;
    }
    std::string userId() {
        return PreferenceStore(folder.path()).getString("GAME_DATA_USER_ID_KEY", "");
    }
    // The player's book status as the server reports it, asked with a token of our own.
    nlohmann::json serverBookStatus(const std::string& user) {
        // The test gets its own token, so the question does not depend on the one the game holds.
        // A reply that is not an account object becomes an empty array, which lets a caller poll
        // until the status is there.
        nlohmann::json token = server.post("get_token_api", {{"device_id", ""}, {"app_version", "0.1.0"},
                                                            {"platform_type", "a"}, {"language_code", "en"}});
        nlohmann::json account = server.account(token.value("token", ""), user);
        return account.is_object() ? account.value("bookStatusData", nlohmann::json::array())
                                   : nlohmann::json::array();
    }

    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    TempFolder folder{"storyloom-e2e-player"};
};

TEST_F(OnlineStartup, AFreshInstallGoesStraightIntoChapterOneAndTheServerHasTheAccountAndPosition) {
    {
        // The inner block destroys the game before the checks that follow, so they read what is
        // left on the server and in the folder once the game is gone.
        GameUnderTest game(server.address(), folder.path());
        game.start();
        ASSERT_TRUE(game.reachesStory());
        EXPECT_EQ(game.scene(), "GamePlayScene");
        EXPECT_EQ(game.firstRow(), 10);
        // The message after << is evaluated only when the check fails, which is when there is a
        // dialog, so front() is not called on an empty list.
        EXPECT_TRUE(game.seen.empty()) << game.seen.front().title;
        // The chapter's start is reported to the server.
        EXPECT_TRUE(game.runUntil([&] { return serverBookStatus(userId()).size() == 1; }, 10));
    }
    const std::string user = userId();
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(accountsMade(), 2) << "one diamond and one key grant, once";
    nlohmann::json rows = serverBookStatus(user);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("book_id", 0), 1);
    EXPECT_EQ(rows[0].value("chapter_id", 0), 1);
    // The fallback is -1 because 0 is the expected value: a missing field must not pass as "not
    // completed".
    EXPECT_EQ(rows[0].value("is_completed_chapter", -1), 0);
}

TEST_F(OnlineStartup, ThePlayersLinesBeforeTheNameIsEnteredShowNoEmptyNamePlate) {
    GameUnderTest game(server.address(), folder.path());
    game.start();
    // Compares only the newest line, so the run stops while row 40 is the latest one. The tab
    // keeps row 400 from matching.
    ASSERT_TRUE(game.runUntil([&] {
        return !game.lines.empty() && game.lines.back().rfind("40\t", 0) == 0;
    }, 40)) << "the player's first line";
    game.engine.runFrames(40);
    std::vector<GenericMessageBox*> boxes;
    game.engine.scenes().activeScene().root().getComponentsInChildren(boxes);
    GenericMessageBox* spoken = nullptr;
    // The scene can hold several message boxes, so the right one is found by how its text begins.
    // If more than one matches, the last is used.
    for (GenericMessageBox* box : boxes)
        if (box->contentText && box->contentText->TextLabel()->text().find("Number fourteen") == 0)
            spoken = box;
    ASSERT_TRUE(spoken) << "the line is on screen";
    EXPECT_FALSE(spoken->titleText->node().activeSelf()) << "no name yet, so no plate";
    game.shot("online_player_line_without_name");
}

TEST_F(OnlineStartup, APortugueseFreshInstallStartsTheDemoBookInPortuguese) {
    GameUnderTest game(server.address(), folder.path(), [](Settings& s) { s.language = "pt"; });
    game.start();
    // Waits for two lines because the last check reads lines[1], the line whose English text has
    // "The rain" in it.
    ASSERT_TRUE(game.runUntil([&] { return game.lines.size() >= 2; }, 40));
    EXPECT_EQ(GameData::selectedBundleName(), "book_1.pt");
    EXPECT_EQ(game.firstRow(), 10);
    EXPECT_EQ(game.lines[1].find("The rain"), std::string::npos) << game.lines[1];
}

TEST_F(OnlineStartup, AFinishedChapterLeadsHomeWhereTheBookStartsItsNextChapterForItsKeys) {
    GameUnderTest game(server.address(), folder.path());
    game.start();
    bool askedToRate = false;
    const auto shot = std::filesystem::path(STORYLOOM_BUILD_DIR) / "screenshots" / "rate_prompt.png";
    // The condition also does work. On each pass it looks for the rate prompt, and the first time
    // the prompt is active and can be used it takes a screenshot; then it answers whether the game
    // is home. This has to happen during the run, because the automatic play moves past the prompt
    // and it could not be examined afterwards.
    ASSERT_TRUE(game.runUntil([&] {
        Node* prompt = game.engine.scenes().activeScene().find("GamePlayScene/Canvas/rate_app_dialog/Prompt");
        auto* group = prompt ? prompt->getComponent<AlphaGroup>() : nullptr;
        if (!askedToRate && group && prompt->activeInHierarchy() && group->interactable()) {
            askedToRate = true;
            std::filesystem::create_directories(shot.parent_path());
            Renderer& renderer = game.engine.service<Renderer>();
            // Draws a frame on the spot, so the picture that is saved shows the prompt just found.
            renderer.renderFrame();
            EXPECT_TRUE(renderer.savePng(shot.string()));
        }
        return game.scene() == "MainScene";
    }, 90)) << "chapter 1 played through";
    EXPECT_EQ(game.lines.back().substr(0, 4), "480\t");
    EXPECT_TRUE(askedToRate) << "the rate prompt came after the accepted completion";
    EXPECT_EQ(PreferenceStore(folder.path()).getInt("GAME_DATA_RATED_APP_KEY", 0), 0)
        << "the automatic play skipped it";
    // Taken at home before the next start, so that the difference from the later ledger is the
    // cost of starting chapter 2: one more row, with -1 key.
    std::vector<test::LedgerRow> before = server.ledger(userId());
    const std::size_t seenLines = game.lines.size();
    // The chapter dialog opens by itself on chapter 2; its Play starts it.
    ASSERT_TRUE(game.runUntil([&] {
        BookSystemDialog* dialog = testing::chapterDialog(game);
        // A missing dialog counts as not open yet, and the wait goes on.
        return dialog && dialog->isOpen();
    }, 10));
    testing::closeOpenPopups(game);
    ASSERT_TRUE(game.press(std::string(testing::chapterDialogPath) + "/playButton"));
    ASSERT_TRUE(game.runUntil([&] { return game.lines.size() > seenLines; }, 40));
    EXPECT_EQ(GameData::selectedChapterID, 2);
    EXPECT_EQ(game.scene(), "GamePlayScene");
    std::vector<test::LedgerRow> after = server.ledger(userId());
    // Exactly one more row is allowed; a second charge or a reward arriving late would make it
    // two. This also means that back() below is the charge.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().action, "book_start");
    EXPECT_EQ(after.back().currency, "key");
    EXPECT_EQ(after.back().amount, -1);
    EXPECT_EQ(GameData::getInstance()->getUserKey(), after.back().balanceAfter) << "the local count follows the server's";
    int completions = 0;
    for (const auto& row : after) completions += row.action == "book_complete";
    EXPECT_EQ(completions, 1) << "chapter 1's reward, once";
}

struct StepFault {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores, and
    // no two cases may share one.
    const char* name;
    const char* path;  // the request that fails
    Fault fault;
    const char* laterStep;  // a request that must not be made while the failure stands
};

// Adds only the parameter to the fixture, so the plain tests of OnlineStartup run without one.
class StartupFaults : public OnlineStartup, public ::testing::WithParamInterface<StepFault> {};

TEST_P(StartupFaults, TheStepShowsItsDialogStopsAndRecoversOnItsButton) {
    const StepFault& c = GetParam();
    FaultProxy proxy(server.port());
    // The stall must last longer than the game's request timeout. With 3 seconds against 1.5, the
    // game gives up first and reports a failure instead of receiving a late answer.
    proxy.setStallSeconds(3);
    // The 1 limits the fault to one request, so the step can succeed when it is repeated.
    proxy.fail(c.path, c.fault, 1);
    GameUnderTest game(proxy.url(), folder.path(), [](Settings& s) { s.requestTimeout = 1.5; });
    game.start();
    ASSERT_TRUE(game.runUntil([&] { return !game.seen.empty(); }, 20)) << c.name;
    const SeenDialog first = game.seen.front();
    // Must be checked while the first dialog is still up, since the later step is expected to run
    // after the recovery.
    EXPECT_EQ(proxy.requests(c.laterStep), 0) << c.name << ": a later step ran after the failure";
    const std::string warning = LocalizationManager::Instance().GetLocalizedValue("common_warning_title");
    // A token error has its own title, and a failure of /master is compared by title and text; the
    // other steps share the common warning title. The path is wrapped in std::string so that its
    // characters are compared and not the pointer.
    if (c.fault == Fault::tokenError)
        EXPECT_EQ(first.title, LocalizationManager::Instance().GetLocalizedValue("common_tokenError_title"));
    else if (std::string(c.path) == "/master")
        EXPECT_EQ(first, (SeenDialog{"Failed to connect server", "Please try again later"}));
    else
        EXPECT_EQ(first.title, warning) << c.name << ": " << first.text;
    // Its button (pressed a second later) repeats the step, which now goes through. A token
    // error restarts the whole start-up instead: the player has an account by then, so the
    // restart leads home rather than into a first chapter.
    if (c.fault == Fault::tokenError) {
        ASSERT_TRUE(game.runUntil([&] { return game.scene() == "MainScene"; }, 40)) << c.name;
    } else {
        ASSERT_TRUE(game.reachesStory()) << c.name;
        EXPECT_EQ(game.firstRow(), 10);
    }
    EXPECT_EQ(accountsMade(), 2) << c.name << ": granted twice";
}

// Each case's laterStep is the path of the case after it, so the table spells out the start-up
// order: force_upgrade_api, get_token_api, get_account_api, game_config_api, get_book_list_api,
// /master, and then the package book_1.en. A change to that order has to be followed here, or the
// check for later requests looks at the wrong step.
INSTANTIATE_TEST_SUITE_P(
    EachStep, StartupFaults,
    ::testing::Values(
        StepFault{"version_http500", "force_upgrade_api", Fault::http500, "get_token_api"},
        StepFault{"token_not_json", "get_token_api", Fault::notJson, "get_account_api"},
        StepFault{"account_stall", "get_account_api", Fault::stall, "game_config_api"},
        StepFault{"config_http500", "game_config_api", Fault::http500, "get_book_list_api"},
        StepFault{"books_token_error", "get_book_list_api", Fault::tokenError, "/master"},
        StepFault{"master_http500", "/master", Fault::http500, "book_1.en"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(OnlineStartup, ADownServerShowsAFailureAndTheGameGoesOnOnceItIsBack) {
    FaultProxy proxy(server.port());
    proxy.setDown(true);
    GameUnderTest game(proxy.url(), folder.path());
    game.start();
    ASSERT_TRUE(game.runUntil([&] { return game.seen.size() >= 2; }, 30)) << "a dialog, retried";
    // Either title is accepted for each dialog seen so far, as the test does not fix which kind of
    // failure a server that is down produces.
    for (const SeenDialog& dialog : game.seen)
        EXPECT_TRUE(dialog.title == "Disconnected" ||
                    dialog.title == LocalizationManager::Instance().GetLocalizedValue("common_warning_title"))
            << dialog.title;
    proxy.setDown(false);
    ASSERT_TRUE(game.reachesStory(60));
    EXPECT_EQ(accountsMade(), 2);
}

TEST_F(OnlineStartup, MaintenanceRestartsAtTheSplashUntilItIsOver) {
    server.setMaintenance(true);
    GameUnderTest game(server.address(), folder.path());
    game.start();
    ASSERT_TRUE(game.runUntil([&] { return !game.seen.empty(); }, 20));
    // Maintenance has the same title as a token error, so the text is checked as well, for the
    // word "updated".
    EXPECT_EQ(game.seen.front().title,
              LocalizationManager::Instance().GetLocalizedValue("common_tokenError_title"));
    EXPECT_NE(game.seen.front().text.find("updated"), std::string::npos) << game.seen.front().text;
    EXPECT_TRUE(userId().empty()) << "no account while the server is in maintenance";
    // The running game is not told of this; it has to get to the story through its own restart.
    server.setMaintenance(false);
    ASSERT_TRUE(game.reachesStory(60));
    EXPECT_EQ(accountsMade(), 2);
}

TEST_F(OnlineStartup, ABookPackageThatFailsTwiceOffersTheHomeScreen) {
    FaultProxy proxy(server.port());
    // With 100 failures allowed for, the package keeps failing through the retries, unlike the
    // single fault in the start-up cases.
    proxy.fail("book_1.en", Fault::http500, 100);
    GameUnderTest game(proxy.url(), folder.path(), [](Settings& s) { s.autoAnswer = true; });
    game.start();
    // The first failure retries on its own button; the second adds the way home.
    ASSERT_TRUE(game.runUntil([&] { return game.seen.size() >= 2; }, 30));
    EXPECT_EQ(game.seen[0], (SeenDialog{"Failed to connect server", "Please try again later"}));
    EXPECT_EQ(game.seen[1].title, "Failed to connect server");
    // Stops the automatic pressing, so that the second dialog is left for the test, which has to
    // press the way home itself.
    WarningDialogHandler::autoPressSeconds.reset();
    Node* home = nullptr;
    ASSERT_TRUE(game.runUntil([&] {
        Node* layer = game.engine.scenes().find("DialogCanvas");
        // Without the layer the loop runs over an empty span and the wait simply goes on. If
        // several dialogs have the button, the last one is used.
        for (const auto& child : layer ? layer->children() : std::span<const std::unique_ptr<Node>>{})
            if (Node* button = child->find("functionDialogNegativeButton")) home = button;
        return home != nullptr;
    }));
    home->getComponent<Button>()->click();
    ASSERT_TRUE(game.runUntil([&] { return game.scene() == "MainScene"; }, 20));
    EXPECT_TRUE(game.lines.empty());
}

}  // namespace
}  // namespace sl
