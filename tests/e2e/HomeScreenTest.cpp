// The home screen against a real storyloom-server: the shelf from the catalogue, the chapter
// information dialog in each of its states, starts and resets charged by the server before
// anything moves locally, and a catalogue that names what does not exist. Screenshots of each
// state go to the build folder's screenshots/.
#include <gtest/gtest.h>

#include <fstream>

#include "content/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/AlphaGroup.h"
#include "screens/ScreenNodes.h"
#include "screens/economy/RewardDialogHandler.h"
#include "screens/home/ResetProgressDialog.h"
#include "screens/splash/SplashSceneController.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/GameServerProcess.h"
#include "support/HomeScreen.h"
#include "support/TempFolder.h"

namespace sl {
namespace {

using testing::GameUnderTest;
using testing::TempFolder;

std::string dialogPath(const std::string& child) {
    return std::string(testing::chapterDialogPath) + "/" + child;
}
std::string popupPath(const std::string& child) {
    return std::string(testing::resetPopupPath) + "/" + child;
}

class HomeScreen : public ::testing::Test {
  protected:
    std::string userId() { return PreferenceStore(folder.path()).getString("GAME_DATA_USER_ID_KEY", ""); }
    std::vector<test::LedgerRow> ledger() { return server.ledger(userId()); }
    int rowsOf(const std::string& action) {
        int n = 0;
        for (const auto& row : ledger()) n += row.action == action;
        return n;
    }
    // Starts a fresh install and leaves its first chapter for the home screen.
    void reachHome(GameUnderTest& game) {
        game.start();
        ASSERT_TRUE(game.reachesStory());
        ASSERT_TRUE(testing::leaveChapterForHome(game));
    }
    // What the player has left of the chapter: its saved row, "-1" when never started.
    static std::string savedRow(int book, int chapter) {
        return GamePlayerStore::loadPlayerData(PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY, book, chapter);
    }
    // Adds to the server's catalogue a book the content server has no package for and "master"
    // no cover for (9), and one without chapters (8).
    void addBooksThatCannotBeHad() {
        server.stop();  // it reads the catalogue again when it starts
        {
            std::ifstream in(server.dataDir() / "book_list.json");
            nlohmann::json catalogue = nlohmann::json::parse(in);
            catalogue["category_list"][0]["book_list"].push_back(
                {{"book_id", 9}, {"category_id", 1}, {"chapter_id", 1}, {"released_chapter", 1}, {"total_chapter", 1},
                 {"book_name", "main_bk1_name"}, {"book_image", "Book9_Cover"}});
            catalogue["category_list"][0]["book_list"].push_back(
                {{"book_id", 8}, {"category_id", 1}, {"chapter_id", 1}, {"released_chapter", 0}, {"total_chapter", 0},
                 {"book_name", "main_bk2_name"}, {"book_image", "Book2_Cover"}});
            std::ofstream(server.dataDir() / "book_list.json") << catalogue.dump();
        }
        server.start();
    }
    // The way back of the dialog that says a package could not be had, once it is up.
    static Node* giveUpButton(GameUnderTest& game) {
        Node* giveUp = nullptr;
        game.runUntil([&] {
            for (const auto& child : game.engine.scenes().find("DialogCanvas")->children())
                if (Node* button = child->find("functionDialogNegativeButton"); button && child->activeSelf())
                    giveUp = button;
            return giveUp != nullptr;
        }, 20);
        return giveUp;
    }
    int localKeys() { return GameData::getInstance()->getUserKey(); }
    int serverKeys() {
        nlohmann::json account = server.account(GameData::myToken, userId());
        return account.is_object() ? std::stoi(account.value("key_count", "-1")) : -1;
    }

    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    TempFolder folder{"storyloom-e2e-home"};
};

TEST_F(HomeScreen, AFinishedChapterOpensTheDialogOnTheNextChapterWhosePlayIsChargedOnce) {
    GameUnderTest game(server.address(), folder.path());
    game.start();
    ASSERT_TRUE(game.runUntil([&] {
        const RewardDialogHandler* reward = RewardDialogHandler::getInstance();
        return reward && reward->isShowDialog;
    }, 90)) << "chapter 1's end opens the reward dialog";
    const int gems = GameData::getInstance()->getUserGem();
    game.engine.runFrames(15);  // grown in, before --auto collects
    game.shot("e2e-chapter-reward");
    ASSERT_TRUE(game.runUntil([&] { return game.scene() == "MainScene"; }, 90)) << "chapter 1 played through";
    EXPECT_EQ(GameData::getInstance()->getUserGem(), gems + GameData::chapterCompleteReward) << "the reward, collected";
    BookSystemDialog* dialog = nullptr;
    ASSERT_TRUE(game.runUntil([&] {
        dialog = testing::chapterDialog(game);
        return dialog && dialog->isOpen();
    }, 5)) << "the dialog opens by itself after a finished chapter";
    testing::closeOpenPopups(game);
    EXPECT_EQ(dialog->DisplayingChapterID(), 2);
    EXPECT_EQ(dialog->shownStatus(), LabelStatus::PlayPrice);
    game.shot("home-dialog-next-chapter");

    // Paging back shows chapter 1 done and nothing to press; paging on, chapter 3 locked.
    ASSERT_TRUE(game.press(dialogPath("leftButton")));
    game.engine.runFrames(30);
    EXPECT_EQ(dialog->shownStatus(), LabelStatus::ChapterCompleted);
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("playButton"))->activeSelf());
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("leftButton"))->activeSelf()) << "chapter 1 is the first";
    game.shot("home-dialog-chapter-completed");
    ASSERT_TRUE(game.press(dialogPath("rightButton")));
    ASSERT_TRUE(game.press(dialogPath("rightButton")));
    game.engine.runFrames(30);
    EXPECT_EQ(dialog->shownStatus(), LabelStatus::ChapterLocked);
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("rightButton"))->activeSelf()) << "chapter 3 is the last";
    game.shot("home-dialog-chapter-locked");
    ASSERT_TRUE(game.press(dialogPath("leftButton")));
    game.engine.runFrames(30);
    EXPECT_EQ(dialog->shownStatus(), LabelStatus::PlayPrice);

    // Two taps on Play before the server answers: one charge.
    const std::vector<test::LedgerRow> before = ledger();
    const std::size_t seenLines = game.lines.size();
    ASSERT_TRUE(game.press(dialogPath("playButton")));
    ASSERT_TRUE(game.press(dialogPath("playButton")));
    ASSERT_TRUE(game.runUntil([&] { return game.lines.size() > seenLines; }, 40));
    EXPECT_EQ(game.scene(), "GamePlayScene");
    EXPECT_EQ(GameData::selectedChapterID, 2);
    const std::vector<test::LedgerRow> after = ledger();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().action, "book_start");
    EXPECT_EQ(after.back().amount, -1);
    EXPECT_EQ(localKeys(), after.back().balanceAfter) << "the local count follows the server's";
    EXPECT_EQ(rowsOf("book_complete"), 1) << "chapter 1's reward, once";
}

// A restart between chapters: the shelf comes from the server's catalogue again, and the next
// chapter still costs its key.
TEST_F(HomeScreen, AfterARestartTheNextChapterStillCostsItsKey) {
    {
        GameUnderTest game(server.address(), folder.path());
        game.start();
        ASSERT_TRUE(game.runUntil([&] { return game.scene() == "MainScene"; }, 90)) << "chapter 1 played through";
        game.engine.runFrames(60);
    }
    GameUnderTest game(server.address(), folder.path());
    game.start();
    ASSERT_TRUE(game.runUntil([&] { return game.scene() == "MainScene"; }, 40));
    game.engine.runFrames(60);
    testing::closeOpenPopups(game);
    const int starts = rowsOf("book_start");
    ASSERT_TRUE(game.runUntil([&] { return testing::playFromShelf(game, 1); }, 10));
    ASSERT_TRUE(game.runUntil([&] { return game.scene() == "GamePlayScene"; }, 40));
    EXPECT_EQ(GameData::selectedChapterID, 2);
    EXPECT_EQ(rowsOf("book_start"), starts + 1);
    EXPECT_EQ(localKeys(), serverKeys());
}

struct ResetCase {
    const char* name;
    const char* button;  // in the reset popup
    const char* action;  // the ledger row it makes
};

class HomeResets : public HomeScreen, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(HomeResets, AResetIsChargedOnTheServerAndThenPlaysTheChapterFromItsStart) {
    const ResetCase& c = GetParam();
    GameUnderTest game(server.address(), folder.path());
    reachHome(game);
    // As if chapter 2 had been begun once: only a book reset forgets it.
    GamePlayerStore::savePlayerData(PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY, "40", 1, 2);
    ASSERT_TRUE(testing::openBook(game, 1));
    EXPECT_EQ(testing::chapterDialog(game)->shownStatus(), LabelStatus::ResumeStory);
    ASSERT_TRUE(game.press(dialogPath("resetButton")));
    game.engine.runFrames(30);
    auto* popup = game.engine.scenes().find(testing::resetPopupPath)->getComponent<ResetProgressDialog>();
    ASSERT_TRUE(popup->isOpen());
    game.shot(std::string("home-reset-popup-") + c.name);

    const int keysBefore = serverKeys();
    const int startsBefore = rowsOf("book_start");
    const std::size_t seenLines = game.lines.size();
    ASSERT_TRUE(game.press(popupPath(c.button)));
    ASSERT_TRUE(game.runUntil([&] { return game.lines.size() > seenLines; }, 40)) << c.name;
    EXPECT_EQ(game.scene(), "GamePlayScene");
    EXPECT_EQ(std::stoi(game.lines[seenLines]), 10) << "the chapter plays from its first row";
    EXPECT_EQ(rowsOf(c.action), 1);
    EXPECT_EQ(rowsOf("book_start"), startsBefore) << "the reset pays for the replay";
    EXPECT_EQ(serverKeys(), keysBefore - 1);
    EXPECT_EQ(localKeys(), serverKeys());
    EXPECT_EQ(GameData::selectedChapterID, 1);
    const bool bookReset = std::string(c.action) == "book_reset";
    EXPECT_EQ(savedRow(1, 2), bookReset ? "-1" : "40") << c.name;
}

INSTANTIATE_TEST_SUITE_P(BothButtons, HomeResets,
                         ::testing::Values(ResetCase{"book", "resetBookButton", "book_reset"},
                                           ResetCase{"chapter", "resetChapterButton", "chapter_reset"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Resets one after another with nothing played between (the package cannot be had, so the
// chapter never opens): the server takes a key for the first only, and the local count follows
// what it took instead of taking one on each "200".
struct RepeatedResetCase {
    const char* name;
    std::vector<const char*> buttons;  // in the reset popup, pressed in turn
    const char* action;                // charged once on the server
};

class HomeRepeatedResets : public HomeScreen, public ::testing::WithParamInterface<RepeatedResetCase> {};

TEST_P(HomeRepeatedResets, TheLocalKeysFollowWhatTheServerTook) {
    const RepeatedResetCase& c = GetParam();
    addBooksThatCannotBeHad();
    GameUnderTest game(server.address(), folder.path());
    reachHome(game);
    WarningDialogHandler::autoPressSeconds.reset();
    ASSERT_TRUE(testing::openBook(game, 9));
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
        ASSERT_TRUE(game.press(dialogPath("resetButton"))) << i;
        game.engine.runFrames(30);
        ASSERT_TRUE(game.press(popupPath(c.buttons[i]))) << i;
        Node* giveUp = giveUpButton(game);
        ASSERT_NE(giveUp, nullptr) << i;
        giveUp->getComponent<Button>()->click();
        game.engine.runFrames(60);
        EXPECT_EQ(localKeys(), serverKeys()) << "after reset " << i + 1;
    }
    EXPECT_EQ(rowsOf(c.action), 1) << "the repeat is free on the server";
    EXPECT_EQ(game.scene(), "MainScene");
}

INSTANTIATE_TEST_SUITE_P(
    ChapterAndBook, HomeRepeatedResets,
    ::testing::Values(
        RepeatedResetCase{"chapter", {"resetChapterButton", "resetChapterButton"}, "chapter_reset"},
        // The chapter's reset first, so the book has a row for its reset to mark.
        RepeatedResetCase{"book", {"resetChapterButton", "resetBookButton", "resetBookButton"}, "book_reset"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(HomeScreen, WithoutKeysOnTheServerAStartChargesNothingAndSaysKeysAreShort) {
    GameUnderTest game(server.address(), folder.path());
    reachHome(game);
    game.shot("home-shelf");
    // The keys go elsewhere (another device): the game still counts them. Each spend is a
    // different one, since the server takes the same start or reset only once.
    const std::pair<const char*, const char*> spends[] = {
        {"chapter_reset", "1"}, {"chapter_reset", "2"}, {"chapter_reset", "3"}, {"book_start", "2"},
        {"book_start", "3"}, {"book_reset", "1"}};
    for (auto [action, chapter] : spends)
        if (serverKeys() > 0)
            server.post("update_user_action_api",
                        {{"user_id", userId()}, {"token", GameData::myToken}, {"action_type", action},
                         {"action_content", ""}, {"book_id", "1"}, {"chapter_id", chapter}, {"price", "1"},
                         {"app_version", "0.1.0"}, {"platform_type", "a"}, {"language_code", "en"}});
    ASSERT_EQ(serverKeys(), 0);
    int shortOfKeys = 0;
    EventHandler counter = EventHandler::bind(this, 1, [&](const void*, const std::any&) { ++shortOfKeys; });
    EventCenter::instance().AddObserver(EventNames::NotEnoughKey, counter);

    ASSERT_TRUE(testing::openBook(game, 3));
    EXPECT_EQ(testing::chapterDialog(game)->shownStatus(), LabelStatus::PlayPrice);
    game.shot("home-dialog-play-price");
    const std::size_t rowsBefore = ledger().size();
    const int keysBefore = localKeys();
    ASSERT_TRUE(game.press(dialogPath("playButton")));
    ASSERT_TRUE(game.runUntil([&] { return shortOfKeys > 0; }, 10));
    game.engine.runFrames(30);
    game.shot("home-not-enough-keys");
    EventCenter::instance().RemoveObserver(EventNames::NotEnoughKey, counter);
    EXPECT_EQ(shortOfKeys, 1);
    EXPECT_EQ(ledger().size(), rowsBefore) << "nothing charged";
    EXPECT_EQ(localKeys(), keysBefore);
    EXPECT_EQ(savedRow(3, 1), "") << "the chapter is not started";
    EXPECT_EQ(game.scene(), "MainScene");
    EXPECT_FALSE(MainSceneController::getInstance()->isLoading) << "Play works again";
}

TEST_F(HomeScreen, ComingSoonAndCompletedBooksOfferNoPlay) {
    GameUnderTest game(server.address(), folder.path());
    reachHome(game);
    ASSERT_TRUE(testing::openBook(game, 2));
    BookSystemDialog* dialog = testing::chapterDialog(game);
    EXPECT_EQ(dialog->shownStatus(), LabelStatus::ComingSoon);
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("playButton"))->activeSelf());
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("resetButton"))->activeSelf()) << "nothing released to reset";
    EXPECT_TRUE(game.engine.scenes().find(dialogPath("badges/BookComingSoon"))->activeSelf());
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("rightButton"))->activeSelf()) << "only more coming soon";
    game.shot("home-dialog-coming-soon");

    ASSERT_TRUE(game.press(dialogPath("closeButton")));
    game.engine.runFrames(30);
    EXPECT_FALSE(dialog->isOpen());
    // Book 1 read to its end.
    testing::shelfBook(game, 1)->getComponent<BookShelfBook>()->bookData->chapter_id = 4;
    ASSERT_TRUE(testing::openBook(game, 1));
    EXPECT_EQ(dialog->shownStatus(), LabelStatus::BookCompleted);
    EXPECT_TRUE(game.engine.scenes().find(dialogPath("bookCompleteResetButton"))->activeSelf());
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("playButton"))->activeSelf());
    EXPECT_FALSE(game.engine.scenes().find(dialogPath("rightButton"))->activeSelf()) << "nothing after the end";
    EXPECT_EQ(childText(*game.engine.scenes().find(testing::chapterDialogPath), "chapterNumber"),
              LocalizationManager::Instance().GetLocalizedValue("main_bkComplete_title"));
    game.shot("home-dialog-book-completed");
    ASSERT_TRUE(game.press(dialogPath("closeButton")));
    game.engine.runFrames(30);

    // Book 3 at its second chapter, not released yet: the book can be reset, the chapter not.
    testing::shelfBook(game, 3)->getComponent<BookShelfBook>()->bookData->chapter_id = 2;
    ASSERT_TRUE(testing::openBook(game, 3));
    EXPECT_EQ(dialog->shownStatus(), LabelStatus::ComingSoon);
    EXPECT_TRUE(game.engine.scenes().find(dialogPath("badges/InProgress"))->activeSelf());
    ASSERT_TRUE(game.press(dialogPath("resetButton")));
    game.engine.runFrames(30);
    auto* chapterReset = game.engine.scenes().find(popupPath("resetChapterButton"))->getComponent<AlphaGroup>();
    EXPECT_FLOAT_EQ(chapterReset->alpha(), ResetProgressDialog::dimmedAlpha);
    EXPECT_FALSE(chapterReset->interactable());
    game.shot("home-reset-popup-chapter-unreleased");
}

// A catalogue loaded again while the shelf is up redraws it: its rows are replaced, not
// stacked, and an empty banner list leaves no banner.
TEST_F(HomeScreen, ACatalogueLoadedAgainRedrawsTheShelf) {
    GameUnderTest game(server.address(), folder.path());
    reachHome(game);
    Node* content = game.engine.scenes().find("MainScene/MainCanvas/BookShelfView/BookShelf/content");
    Node* banner = game.engine.scenes().find("MainScene/MainCanvas/BookShelfView/BookShelf/banner");
    ASSERT_TRUE(content && banner);
    EXPECT_EQ(content->childCount(), 2u);
    EXPECT_TRUE(banner->activeSelf());
    ASSERT_TRUE(SplashSceneController::bookShelfData().LoadJson(R"({"banner_list": []})"));
    game.engine.runFrames(2);
    std::size_t rows = 0;
    for (const auto& child : content->children()) rows += !child->isDestroyed();
    EXPECT_EQ(rows, 2u);
    EXPECT_FALSE(banner->activeSelf());
    ASSERT_TRUE(testing::openBook(game, 3)) << "the redrawn covers open their books";
}

// In Portuguese the dialog's fixed texts and the book's come from the Portuguese table.
TEST_F(HomeScreen, ThePortugueseDialogSpeaksPortuguese) {
    GameUnderTest game(server.address(), folder.path(), [](Settings& s) { s.language = "pt"; });
    reachHome(game);
    ASSERT_TRUE(testing::openBook(game, 1));
    ASSERT_TRUE(game.press(dialogPath("rightButton")));
    game.engine.runFrames(30);
    EXPECT_EQ(testing::chapterDialog(game)->shownStatus(), LabelStatus::ChapterLocked);
    Node& dialog = *game.engine.scenes().find(testing::chapterDialogPath);
    EXPECT_EQ(childText(dialog, "labels/ChapterLocked/Text"), "Conclui os capítulos anteriores");
    EXPECT_EQ(childText(dialog, "description"),
              LocalizationManager::Instance().GetLocalizedValue("main_bk1_ch2_desc"));
    EXPECT_EQ(GameData::selectedBundleName(), "book_1.pt");
    game.shot("home-dialog-pt");
}

// The back key closes the open dialog first; only on the bare shelf does it ask to quit.
TEST_F(HomeScreen, TheBackKeyClosesTheDialogBeforeItAsksToQuit) {
    GameUnderTest game(server.address(), folder.path());
    reachHome(game);
    WarningDialogHandler::autoPressSeconds.reset();
    ASSERT_TRUE(testing::openBook(game, 1));
    const std::size_t dialogsSeen = game.seen.size();
    game.engine.service<Input>().key(Key::back);
    game.runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(testing::chapterDialog(game)->isOpen());
    EXPECT_EQ(game.seen.size(), dialogsSeen) << "no quit prompt over a dialog";
    game.engine.service<Input>().key(Key::back);
    ASSERT_TRUE(game.runUntil([&] { return game.seen.size() > dialogsSeen; }, 5));
    EXPECT_EQ(game.seen.back().title, LocalizationManager::Instance().GetLocalizedValue("main_back_title"));
    EXPECT_TRUE(MainSceneController::getInstance()->isShowBackBtnDialog);
    game.engine.runFrames(40);
    game.shot("home-quit-prompt");
}

// A catalogue that lists a book the content server has no package for and "master" no cover
// for, and one without chapters: the shelf shows the first one's name instead of its cover, its
// start fails with a way back, the other opens nothing, and the shelf goes on.
TEST_F(HomeScreen, ABookWithoutPackageOrCoverIsNamedAndLeavesTheShelfUsable) {
    addBooksThatCannotBeHad();
    LogRecorder log;
    GameUnderTest game(server.address(), folder.path());
    reachHome(game);
    WarningDialogHandler::autoPressSeconds.reset();
    Node* cover = testing::shelfBook(game, 9);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(childText(*cover, "cover/placeholderTitle"),
              LocalizationManager::Instance().GetLocalizedValue("main_bk1_name"));
    EXPECT_EQ(log.count("book 9 has no cover \"Book9_Cover\""), 1);
    game.shot("home-shelf-missing-cover");
    testing::shelfBook(game, 8)->getComponent<Button>()->click();
    game.engine.runFrames(30);
    EXPECT_FALSE(testing::chapterDialog(game)->isOpen()) << "a book without chapters opens nothing";

    ASSERT_TRUE(testing::openBook(game, 9));
    ASSERT_TRUE(game.press(dialogPath("playButton")));
    Node* giveUp = giveUpButton(game);
    ASSERT_NE(giveUp, nullptr);
    EXPECT_EQ(game.seen.back().title, "Failed to connect server");
    game.engine.runFrames(40);
    game.shot("home-package-missing");
    giveUp->getComponent<Button>()->click();
    game.engine.runFrames(60);
    EXPECT_EQ(game.scene(), "MainScene");
    EXPECT_FALSE(MainSceneController::getInstance()->isLoading);
    ASSERT_TRUE(game.press(dialogPath("closeButton")));
    game.engine.runFrames(30);
    ASSERT_TRUE(testing::openBook(game, 1)) << "the shelf is usable";
    EXPECT_EQ(testing::chapterDialog(game)->shownStatus(), LabelStatus::ResumeStory);
}

}  // namespace
}  // namespace sl
