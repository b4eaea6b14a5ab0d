/*
 * Checks the key_data entries of a row, which either save player values or load a stored row id
 * and jump to it. Tests put values into GamePlayerStore, enter a row and look at where the
 * interpreter ends up. A jump is decided before the row applies anything else, so a redirected row
 * leaves no sound, picture or line behind. Unusable values, unknown targets and circles of jumps
 * each have a defined outcome.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "story/StoryScene.h"
#include "story/data/GamePlayerStore.h"

namespace sl {
namespace {

using storytest::StoryScene;
using Utils::DIALOG_TYPE;

// Row 1 saves "30" under "route", and row 2 loads that key and jumps to des_id 30. The journal is
// cleared in between, so it would show any sound, music or line from row 2.
TEST(KeyDataJumps, ARedirectedRowAppliesNothingAndItsTargetEverything) {
    StoryScene s;
    s.play("jumps.json");
    s.controller->GoToActionByID(1);
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData("route", ""), "30");
    EXPECT_EQ(GamePlayerStore::loadPlayerData("CHOOSE_CHAR_HAIR_KEY", 2, 99), "h2");
    EXPECT_FALSE(s.prefs.hasKey("book_2_OTHER_KEY"));
    s.journal.clear();
    s.controller->NextAction();  // row 2 jumps to the row id stored under "route"
    EXPECT_EQ(s.currentDesID(), 30);
    EXPECT_EQ(s.journal,
              (std::vector<std::string>{"sound thirty_sound", "music bg_music_0", "line thirty"}));
    EXPECT_TRUE(s.resources.asked.empty()) << "the skipped row's picture is not asked for";
}

// Row 3 loads "first" and then "second". Both hold usable ids, so the later one, 40, decides.
TEST(KeyDataJumps, TheLastUsableTargetWins) {
    StoryScene s;
    s.play("jumps.json");
    GamePlayerStore::saveCustomPlayerData("first", "30");
    GamePlayerStore::saveCustomPlayerData("second", "40");
    s.controller->GoToActionByID(3);
    EXPECT_EQ(s.currentDesID(), 40);
}

class KeyDataUnusableTargets : public testing::TestWithParam<const char*> {};

TEST_P(KeyDataUnusableTargets, DoNotRedirect) {
    StoryScene s;
    s.play("jumps.json");
    GamePlayerStore::saveCustomPlayerData("first", "30");
    // The empty parameter stores nothing, so that case covers a missing key instead of an
    // unreadable value.
    if (*GetParam()) GamePlayerStore::saveCustomPlayerData("second", GetParam());
    s.controller->GoToActionByID(3);
    EXPECT_EQ(s.currentDesID(), 30) << "the earlier entry's target stands";
}

// The whole text must be a non-negative integer: "4.5" and "12abc" begin with digits and still do
// not count.
INSTANTIATE_TEST_SUITE_P(Values, KeyDataUnusableTargets,
                         testing::Values("abc", "-5", "", "4.5", "12abc"));

// Entering the same row twice shows that the stored value decides: nothing under "probe" leaves
// row 4 in place, and "40" sends it on.
TEST(KeyDataJumps, ASaveKeyCarryingTheLoadMarkerIsALoad) {
    StoryScene s;
    s.play("jumps.json");
    s.controller->GoToActionByID(4);
    EXPECT_EQ(s.currentDesID(), 4) << "nothing is stored under probe, so no redirect";
    EXPECT_FALSE(s.prefs.hasKey("ACTION_LOAD_ROW_BY_KEY"));
    GamePlayerStore::saveCustomPlayerData("probe", "40");
    s.controller->GoToActionByID(4);
    EXPECT_EQ(s.currentDesID(), 40);
}

// 77 is a well-formed number, so unlike "abc" it does redirect, but no row has that id and the
// first row is entered instead.
TEST(KeyDataJumps, ATargetNoRowCarriesEntersTheFirstRow) {
    StoryScene s;
    s.play("jumps.json");
    GamePlayerStore::saveCustomPlayerData("nowhere", "77");
    s.controller->GoToActionByID(5);
    EXPECT_EQ(s.currentDesID(), 1);
    EXPECT_EQ(s.presenter(DIALOG_TYPE::left_dialog).lastContent(), "start");
}

// False means that the jump has already been taken and the target row entered, so the caller must
// not apply the rest of the old row. An empty list redirects nothing and returns true.
TEST(KeyDataJumps, ProcessKeysTakesTheJumpAndSaysToSkipTheRest) {
    StoryScene s;
    s.play("jumps.json");
    GamePlayerStore::saveCustomPlayerData("route", "40");
    const ActionList& row = *s.controller->chapterScript()->GetActionWithDesID(2);
    EXPECT_FALSE(s.controller->processKeys(row.action.key_data));
    EXPECT_EQ(s.currentDesID(), 40);
    EXPECT_TRUE(s.controller->processKeys({}));
}

// A circle of load-row jumps must end: with one error naming its rows, and the row where the
// jumps stopped shown.
TEST(KeyDataJumps, ACircleOfJumpsEndsWithOneErrorAndTheLastRowOnScreen) {
    LogRecorder log;
    StoryScene s;
    s.play("cycle.json");
    // Row 2 loads "loopA" and goes to 3, and row 3 loads "loopB" and goes back to 2. Starting from
    // 2 the path is 3, 2, 3, 2, which makes the four jumps reported below, ending at 2.
    GamePlayerStore::saveCustomPlayerData("loopA", "3");
    GamePlayerStore::saveCustomPlayerData("loopB", "2");
    s.controller->GoToActionByID(1);
    s.presenter(DIALOG_TYPE::right_dialog).tap();
    EXPECT_EQ(log.count("load-row jumps go round in a circle through des_id 3, 2"), 1);
    int errors = 0;
    // Counts errors of any text, so a further one with different wording would fail the test too.
    for (const auto& e : log.entries()) errors += e.level == LogLevel::error;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(log.count("stopped after 4 jumps at des_id 2"), 1);
    EXPECT_EQ(s.currentDesID(), 2);
    EXPECT_EQ(s.presenter(DIALOG_TYPE::right_dialog).lastContent(), "two");
    // A tap follows the default link into the circle again: one more error, no hang.
    s.presenter(DIALOG_TYPE::right_dialog).tap();
    EXPECT_EQ(log.count("go round in a circle"), 2);
}

TEST(KeyDataJumps, ASelfJumpEndsToo) {
    LogRecorder log;
    StoryScene s;
    s.play("cycle.json");
    GamePlayerStore::saveCustomPlayerData("loopA", "2");
    s.controller->GoToActionByID(2);
    // The semicolon ends the list of ids, so this matches only when row 2 is the last one named.
    EXPECT_EQ(log.count("through des_id 2;"), 1);
    EXPECT_EQ(s.presenter(DIALOG_TYPE::right_dialog).lastContent(), "two");
}

}  // namespace
}  // namespace sl
