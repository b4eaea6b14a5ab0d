// Book 1 played online from the shelf in each language, chapter after chapter, by the
// automatic clicker and chooser against a real storyloom-server: each chapter reaches its end
// row, each start is charged its key once, and the server keeps where the player got to.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "app/gameplay/GamePlayStage.h"
#include "dialogs/imagechoice/ImageChoiceButton.h"
#include "dialogs/imagechoice/ImageChoiceDialog.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "story/autoplay/AutoChoice.h"
#include "state/GameData.h"
#include "support/GameServerProcess.h"
#include "support/HomeScreen.h"
#include "support/TempFolder.h"

namespace sl {
namespace {

using testing::GameUnderTest;

// Plays the first three chapters of book 1 against a server process and compares what the player
// sees with the server's ledger and account. The fixture owns the server and the player's data
// folder, and playsToItsEnd follows one chapter through its transcript lines until the game is
// back in MainScene. The lines of the whole game gather in one list, so a test notes its length
// before it starts a chapter and searches from there. Charges and rewards are counted from ledger
// rows, found through the user id in the player's preferences.
struct ChapterEnd {
    int chapter;
    const char* endLine;  // the transcript's last line begins so
    const char* shotRow;  // a row worth a screenshot, as the transcript begins it
};

// The tab is part of each prefix so that the whole row number has to match: "100\t" does not
// accept a line of row 1000. In chapter 3 the end row is also the row for the screenshot.
constexpr ChapterEnd chapterEnds[] = {
    {1, "480\tchapter_complete_dialog", "400\t"},
    {2, "560\tchapter_complete_dialog", "100\t"},
    {3, "280\tchapter_complete_dialog", "280\t"},
};

class OnlineChapters : public ::testing::TestWithParam<const char*> {
  protected:
    std::string userId() { return PreferenceStore(folder.path()).getString("GAME_DATA_USER_ID_KEY", ""); }
    // Adds each comparison as 0 or 1. The ledger also holds the rows of earlier chapters, so a
    // caller who wants one chapter's share must subtract a count taken before it.
    int rowsOf(const std::string& action) {
        int n = 0;
        for (const auto& row : server.ledger(userId())) n += row.action == action;
        return n;
    }
    // Skips the lines before index from, so a row number that also occurs in an earlier chapter
    // does not count as seen. The index must not be larger than the number of lines; if it is
    // equal, the range is empty and the result is false.
    bool seen(const GameUnderTest& game, std::size_t from, const std::string& prefix) {
        return std::any_of(game.lines.begin() + static_cast<std::ptrdiff_t>(from), game.lines.end(),
                           [&](const std::string& line) { return line.starts_with(prefix); });
    }
    // Plays on until the chapter's end row has been shown and the game is back home; a
    // screenshot of the chosen row on the way.
    void playsToItsEnd(GameUnderTest& game, const ChapterEnd& end, std::size_t from) {
        // The substr cuts off the tab that ends shotRow: "400\t" in English gives
        // online-en-chapter1-row400.
        const std::string shot = fmt::format("online-{}-chapter{}-row{}", language, end.chapter,
                                             std::string_view(end.shotRow).substr(0, std::strlen(end.shotRow) - 1));
        ASSERT_TRUE(game.runUntil([&] { return seen(game, from, end.shotRow); }, 120))
            << "chapter " << end.chapter << " reaches row " << end.shotRow;
        game.engine.runFrames(40);  // grown in
        game.shot(shot);
        // This check does not end the function, so a chapter that stops early still gets its
        // "-stuck" screenshot before the wait for MainScene fails for good.
        EXPECT_TRUE(game.runUntil([&] { return seen(game, from, end.endLine); }, 180))
            << "chapter " << end.chapter << " stops after " << game.lines.back();
        if (!seen(game, from, end.endLine)) game.shot(shot + "-stuck");
        ASSERT_TRUE(game.runUntil([&] { return game.scene() == "MainScene"; }, 90))
            << "chapter " << end.chapter << " leads home";
        game.engine.runFrames(60);  // the loading screen lifts
        testing::closeOpenPopups(game);
    }

    // The parameterised test replaces this with its parameter. The TEST_F test has no parameter to
    // read and stays with English.
    std::string language = "en";
    // The server and the folder are members while the game is a local of the test body, so both
    // outlast it and are still there while the game shuts down.
    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    testing::TempFolder folder{"storyloom-e2e-online-chapters"};
};

TEST_P(OnlineChapters, EachChapterStartedFromTheShelfPlaysToItsEndAndIsChargedOnce) {
    language = GetParam();
    GameUnderTest game(server.address(), folder.path(), [this](Settings& s) { s.language = language; });
    game.start();
    // A fatal failure inside playsToItsEnd returns only from that function; this wrapper ends the
    // test too. Chapter 1 starts without a visit to the shelf, so its lines are searched from
    // index 0.
    ASSERT_NO_FATAL_FAILURE(playsToItsEnd(game, chapterEnds[0], 0));
    // Covers chapters 2 and 3. Both counts are taken before the start, so the checks see only what
    // this chapter adds.
    for (const ChapterEnd& end : std::span(chapterEnds).subspan(1)) {
        const int starts = rowsOf("book_start");
        const std::size_t from = game.lines.size();
        // playFromShelf is itself the condition and is called again until it succeeds. The wait
        // after it is for the chapter's first new line.
        ASSERT_TRUE(game.runUntil([&] { return testing::playFromShelf(game, 1); }, 10));
        ASSERT_TRUE(game.runUntil([&] { return game.lines.size() > from; }, 40));
        EXPECT_EQ(GameData::selectedChapterID, end.chapter);
        EXPECT_EQ(rowsOf("book_start"), starts + 1) << "chapter " << end.chapter << " costs one key";
        ASSERT_NO_FATAL_FAILURE(playsToItsEnd(game, end, from));
    }
    EXPECT_EQ(rowsOf("book_start"), 2) << "chapter 1 is free; 2 and 3 once each";
    EXPECT_EQ(rowsOf("book_complete"), 3) << "each chapter's reward, once";

    nlohmann::json account = server.account(GameData::myToken, userId());
    ASSERT_TRUE(account.is_object());
    std::vector<int> completed;
    // Missing fields fall back to 0, so an incomplete entry is passed over. The sort below makes
    // the comparison independent of the order in which the server lists the chapters.
    for (const auto& status : account["bookStatusData"])
        if (status.value("book_id", 0) == 1 && status.value("is_completed_chapter", 0) == 1)
            completed.push_back(status.value("chapter_id", 0));
    std::sort(completed.begin(), completed.end());
    EXPECT_EQ(completed, (std::vector<int>{1, 2, 3})) << account["bookStatusData"].dump();
    // The account gives key_count as a string, so the local number is turned into text. Without
    // the field the fallback "" matches no number and the check fails.
    EXPECT_EQ(std::to_string(GameData::getInstance()->getUserKey()), account.value("key_count", ""))
        << "the local keys follow the server's";
}

// Too few diamonds for the paid outfit: the server refuses it, and the player picks a free
// one and plays on to the chapter's end.
TEST_F(OnlineChapters, ARefusedPaidOutfitLeavesTheFreeOnesToPick) {
    GameUnderTest game(server.address(), folder.path());
    game.start();
    ASSERT_NO_FATAL_FAILURE(playsToItsEnd(game, chapterEnds[0], 0));
    const std::size_t from = game.lines.size();
    ASSERT_TRUE(game.runUntil([&] { return testing::playFromShelf(game, 1); }, 10));
    ASSERT_TRUE(game.runUntil([&] { return seen(game, from, "70\t"); }, 60));
    AutoChoice* chooser = GamePlayStage::instance()->autoChoice();
    // Keeps the automatic chooser from picking an outfit while the test makes its own choice. It
    // must be switched on again before the rest of the chapter can play by itself.
    chooser->SetON(false);
    auto* dialog = game.engine.scenes().activeScene().root().getComponentInChildren<ImageChoiceDialog>();
    ASSERT_TRUE(dialog);
    game.engine.runFrames(60);
    ASSERT_EQ(dialog->onScreenChoiceButton().size(), 3u);
    ImageChoiceButton* paid = dialog->onScreenChoiceButton()[2];
    const int gems = GameData::getInstance()->getUserGem();
    // The refusal depends on this: the third outfit has to cost more than the player owns.
    ASSERT_LT(gems, paid->RequiredGem());
    dialog->SelectButton(*paid);
    game.engine.runFrames(40);
    dialog->ConfirmChoice();
    // The condition is never true, so this waits out its 2 seconds. The checks below expect that
    // nothing changed, and without the wait they could pass before the answer arrived.
    game.runUntil([] { return false; }, 2);  // the server's answer
    game.shot("online-en-chapter2-row70-refused");
    EXPECT_EQ(GameData::getInstance()->getUserGem(), gems);
    EXPECT_EQ(rowsOf("image_choice"), 0);
    EXPECT_FALSE(seen(game, from, "75\t")) << "the paid outfit is not taken";

    testing::closeOpenPopups(game);
    // Uses the same dialog again, which has to survive the refusal and accept another button.
    dialog->SelectButton(*dialog->onScreenChoiceButton()[1]);
    game.engine.runFrames(40);
    game.shot("online-en-chapter2-row70-picked-again");
    ASSERT_TRUE(dialog->submitButton->node().activeInHierarchy());
    dialog->submitButton->click();
    ASSERT_TRUE(game.runUntil([&] { return seen(game, from, "75\t"); }, 10)) << "a free outfit is";
    chooser->SetON(true);
    // The index still marks where chapter 2 began, so its row 100 and end row 560 are both
    // searched from there.
    ASSERT_NO_FATAL_FAILURE(playsToItsEnd(game, chapterEnds[1], from));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, OnlineChapters, ::testing::Values("en", "pt"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                             return std::string(language.param);
                         });

}  // namespace
}  // namespace sl
