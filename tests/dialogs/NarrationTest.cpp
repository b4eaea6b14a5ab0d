// Narration and background-only lines, and how presenters hand over to one another.
#include <gtest/gtest.h>

#include "dialogs/DialogStage.h"

namespace sl::dialogtest {
namespace {

// Each test plays this one chapter, from the start or a chosen row, moves it on with simulated
// seconds and taps, and checks which row the story has reached. Rows 1 and 2 narrate, row 3 is
// speech, and row 6 has a type that no presenter here takes, so row 7 must stay unreached. Row 8
// pairs a two-second scene effect with a one-second timer.
constexpr const char* narrationScript = R"({"book_id":1,"chapter_id":1,"actionList":[
  {"des_id":1,"next_des_id":2,"action":{"dialog":[{"type_id":2,"title":"","content":"The rain stopped."}]}},
  {"des_id":2,"next_des_id":3,"action":{"dialog":[{"type_id":2,"title":"","content":"A piano played."}]}},
  {"des_id":3,"next_des_id":4,"action":{"dialog":[{"type_id":1,"char_id":1,"title":"Maya","content":"Come in!"}]}},
  {"des_id":4,"next_des_id":5,"action":{"dialog":[{"type_id":13}]}},
  {"des_id":5,"next_des_id":6,"action":{"dialog":[{"type_id":13,"timer":2}]}},
  {"des_id":6,"next_des_id":7,"action":{"dialog":[{"type_id":8,"content":"To be continued"}]}},
  {"des_id":7,"next_des_id":8,"action":{"dialog":[{"type_id":2,"content":"Never reached."}]}},
  {"des_id":8,"next_des_id":9,"action":{"scene":{"scene_effect_id":1,"scene_effect_duration":2},"dialog":[{"type_id":13,"timer":1}]}},
  {"des_id":9,"next_des_id":10,"action":{"dialog":[{"type_id":13}]}},
  {"des_id":10,"next_des_id":10,"action":{"dialog":[{"type_id":13}]}}]})";

class Narration : public ::testing::Test {
  protected:
    Node& box() { return stage.aside->MessageBox->node(); }
    DialogStage stage;
};

TEST_F(Narration, GrowsInOnceAndShowsTheNextTextInPlace) {
    stage.play(narrationScript);
    EXPECT_TRUE(box().activeSelf());
    EXPECT_FLOAT_EQ(box().localScale().x, 0);
    stage.runSeconds(stage.aside->animationDuration + 0.02);
    EXPECT_FLOAT_EQ(box().localScale().x, 1);
    // An ASSERT, because the checks after the tap mean nothing if the box does not accept one.
    ASSERT_GT(stage.untilTapAllowed(*stage.aside), 0);
    stage.tap();
    EXPECT_EQ(stage.row(), 2);
    // Read straight after the tap with no time run, so a restarted grow would show as 0, as it did
    // after play.
    EXPECT_FLOAT_EQ(box().localScale().x, 1) << "no second grow";
    EXPECT_EQ(stage.aside->MessageBox->contentText->TextLabel()->text(), "A piano played.");
}

// The handover overlaps: at the tap the narrator is inactive and Maya's bubble exists, while the
// box gets animationDuration to shrink before its node must be off.
TEST_F(Narration, ShrinksAwayWhileASpeechBubbleEnters) {
    stage.play(narrationScript, 2);
    ASSERT_GT(stage.untilTapAllowed(*stage.aside), 0);
    stage.tap();
    EXPECT_EQ(stage.row(), 3);
    EXPECT_FALSE(stage.aside->IsActive());
    EXPECT_NE(stage.chat->onScreenMessageBox("Maya"), nullptr);
    stage.runSeconds(stage.aside->animationDuration + 0.02);
    EXPECT_FALSE(box().activeSelf());
}

TEST_F(Narration, ABackgroundLineTakesTapsFromOneAndAHalfSecondsOn) {
    stage.play(narrationScript, 4);
    stage.runSeconds(1.4);
    stage.tap();
    EXPECT_EQ(stage.row(), 4);
    // Brings the total to 1.5 s, and the limit itself already counts.
    stage.runSeconds(0.1);
    stage.tap();
    EXPECT_EQ(stage.row(), 5);
}

TEST_F(Narration, ABackgroundLineWithATimerAdvancesByItself) {
    stage.play(narrationScript, 5);
    stage.runSeconds(1.95);
    EXPECT_EQ(stage.row(), 5);
    stage.runSeconds(0.1);
    EXPECT_EQ(stage.row(), 6);
}

TEST_F(Narration, ALineWithoutPresenterShowsNothingAndTheChapterStopsThere) {
    stage.play(narrationScript, 5);
    stage.runSeconds(2.1);
    EXPECT_EQ(stage.row(), 6);
    EXPECT_EQ(stage.controller->ActiveDialog(), nullptr);
    stage.runSeconds(3);
    stage.tap(5);
    EXPECT_EQ(stage.row(), 6);
}

// The timer ends at 1 s and the fade at 2 s. At 1.7 s the timer has run out and a tap is past its
// 1.5 s wait, so either could advance the row if the fade did not hold it. A second advance would
// show as row 10.
TEST_F(Narration, AFadingRowIsLeftToItsFadeSoThatNoTapOrTimerAdvancesItTwice) {
    stage.play(narrationScript, 8);
    stage.runSeconds(1.7);
    stage.tap();
    EXPECT_EQ(stage.row(), 8) << "the timer and the tap leave the fading row alone";
    stage.runSeconds(0.4);
    EXPECT_EQ(stage.row(), 9) << "the fade's end advances";
    stage.runSeconds(3);
    EXPECT_EQ(stage.row(), 9) << "and nothing advances a second time";
}

}  // namespace
}  // namespace sl::dialogtest
