/*
 * These tests cover the helpers that play a story without a reader: timed advancing, automatic
 * choice presses, repeated taps and jumps to a typed row. The auto-play and skipper tests run the
 * real walk.json script in a StoryScene and watch the current row id, while the choice and tap
 * tests use a bare engine with fake or plain buttons. All of them move time by running frames, and
 * the frame counts are picked to fall just before or just after an interval ends.
 */
#include <gtest/gtest.h>

#include "platform/input/Button.h"
#include "platform/richtext/RichTextLabel.h"
#include "story/StoryScene.h"
#include "story/autoplay/AutoChoice.h"
#include "story/autoplay/AutoClicker.h"
#include "story/autoplay/AutoPlayManager.h"
#include "story/autoplay/ChoiceSource.h"
#include "story/autoplay/ScriptSkipper.h"

namespace sl {
namespace {

using storytest::StoryScene;
using Utils::DIALOG_TYPE;

class AutoPlayTest : public testing::Test {
  protected:
    // The scene member s is declared first, so its engine is ready here. The manager gets its
    // toggle and a one-second interval before the script starts.
    AutoPlayTest() {
        Node& node = s.engine.scenes().activeScene().createNode("AutoPlay");
        toggle = &node.createChild("Toggle");
        autoPlay = &node.addComponent<AutoPlayManager>();
        autoPlay->setAutoPlayButton(toggle);
        autoPlay->setResetTimer(1);
        s.play("walk.json");
    }
    StoryScene s;
    Node* toggle = nullptr;
    AutoPlayManager* autoPlay = nullptr;
};

TEST_F(AutoPlayTest, ThreePressesEachWithinThreeSecondsUnlockTheToggle) {
    EXPECT_FALSE(toggle->activeSelf());
    EXPECT_EQ(AutoPlayManager::instance(), autoPlay);
    autoPlay->PressTrigger();
    // The two pauses add up to 5 s, yet the third press still unlocks the toggle: the three-second
    // limit runs from the latest press, not from the first.
    s.runSeconds(2.5);
    autoPlay->PressTrigger();
    s.runSeconds(2.5);
    EXPECT_FALSE(toggle->activeSelf());
    autoPlay->PressTrigger();
    EXPECT_TRUE(toggle->activeSelf());
}

TEST_F(AutoPlayTest, APauseOfMoreThanThreeSecondsStartsTheCountAgain) {
    autoPlay->PressTrigger();
    autoPlay->PressTrigger();
    s.runSeconds(4);
    EXPECT_EQ(autoPlay->pressCount(), 0);
    // The count went back to 0 during the pause, so this third press counts as the first of a new
    // series and the toggle stays hidden.
    autoPlay->PressTrigger();
    EXPECT_FALSE(toggle->activeSelf());
}

TEST_F(AutoPlayTest, AdvancesOnItsTimerAndSwitchesOffAtABackwardLink) {
    s.controller->GoToActionByID(1);
    autoPlay->TurnAutoPlayOn();
    // The checks sit on either side of the 2 s mark, at 1.95 s and 2.05 s. Later advances come one
    // reset interval apart, so row 3 is reached by 3.05 s.
    s.runSeconds(1.95);
    EXPECT_EQ(s.currentDesID(), 1) << "the first advance comes after 2 seconds";
    s.runSeconds(0.1);
    EXPECT_EQ(s.currentDesID(), 2);
    s.runSeconds(1);
    EXPECT_EQ(s.currentDesID(), 3);
    s.runSeconds(1);  // row 3 links back to row 2
    EXPECT_EQ(s.currentDesID(), 3);
    EXPECT_FALSE(autoPlay->isAutoPlay());
    s.runSeconds(3);
    EXPECT_EQ(s.currentDesID(), 3);
}

// Taking a choice enters another row, whose line has no choices.
class FakeChoices;
// Counts its presses and lets a test decide when it may be clicked. The source pointer is optional
// and not owned; without it a press changes nothing but the count.
class FakeChoice : public IPressableChoice {
  public:
    bool IsClickable() const override { return clickable; }
    void OnClick() override;
    bool clickable = false;
    int presses = 0;
    FakeChoices* source = nullptr;
};

// Hands out the listed buttons by index and returns null outside the list, which is how the
// chooser sees that no choice is on screen. The pointers are borrowed from the test.
class FakeChoices : public IChoiceButtonSource {
  public:
    IPressableChoice* GetOnScreenChoiceButton(int index) override {
        return index >= 0 && index < static_cast<int>(buttons.size())
                   ? buttons[static_cast<size_t>(index)]
                   : nullptr;
    }
    std::vector<IPressableChoice*> buttons;
};

// Defined after FakeChoices because it needs the complete type. Clearing the list drops the
// pointers and leaves the fakes alive, so their counts can still be read.
void FakeChoice::OnClick() {
    ++presses;
    if (source) source->buttons.clear();
}

TEST(AutoChoiceTest, PressesTheFirstChoiceOnceItIsClickable) {
    Engine engine{Clock::fixedStep()};
    FakeChoice first, second;
    // The second choice could be clicked from the start, so a chooser that looked for any
    // clickable button would press it and fail the test.
    second.clickable = true;
    FakeChoices source;
    source.buttons = {&first, &second};
    first.source = second.source = &source;
    auto& chooser =
        engine.scenes().activeScene().createNode("AutoChoice").addComponent<AutoChoice>();
    chooser.setChatSystem(&source);
    chooser.setClickInterval(0.5f);
    engine.runFrames(60);
    EXPECT_EQ(first.presses + second.presses, 0) << "off until switched on";
    chooser.SetON(true);
    engine.runFrames(60);
    EXPECT_EQ(first.presses, 0);
    EXPECT_EQ(second.presses, 0) << "only the first choice is pressed";
    first.clickable = true;
    // The interval of 0.5 s is 30 frames, so 31 frames contain at least one attempt wherever the
    // timer stood when the choice became clickable.
    engine.runFrames(31);
    EXPECT_EQ(first.presses, 1);
    engine.runFrames(60);
    EXPECT_EQ(first.presses, 1) << "the choice was taken; nothing is left to press";
}

TEST(AutoChoiceTest, ForgetsARememberedButtonThatLeftTheScreen) {
    Engine engine{Clock::fixedStep()};
    FakeChoices source;
    // This choice lives on the heap so that it can be destroyed in the middle of the test, while
    // the chooser may still remember its address.
    auto gone = std::make_unique<FakeChoice>();
    FakeChoice next;
    next.clickable = true;
    next.source = &source;
    source.buttons = {gone.get()};
    auto& chooser =
        engine.scenes().activeScene().createNode("AutoChoice").addComponent<AutoChoice>();
    chooser.setChatSystem(&source);
    chooser.SetON(true);
    engine.runFrame();  // remembers the unclickable button
    // The list is changed before the old button is destroyed, so the source does not hand out a
    // dead pointer. The chooser has to compare its remembered button with what is on screen now
    // before using it.
    source.buttons = {&next};
    gone.reset();  // its timer ran out and it was destroyed
    engine.runFrames(61);
    EXPECT_EQ(next.presses, 1);
}

TEST(AutoClickerTest, RunsTheTapAreasHandlersEveryInterval) {
    Engine engine{Clock::fixedStep()};
    Node& node = engine.scenes().activeScene().createNode("TapArea");
    auto& tap = node.addComponent<Button>();
    int taps = 0;
    tap.onClick.add([&] { ++taps; });
    auto& clicker = node.addComponent<AutoClicker>();
    clicker.setTapButton(&tap);
    clicker.setClickInterval(0.5f);
    clicker.SetON(true);
    // The extra frame beyond 60 leaves room for the click that is due at one second.
    engine.runFrames(61);
    EXPECT_EQ(taps, 3);  // at once, after 0.5 s and after 1 s
    clicker.SetON(false);
    engine.runFrames(60);
    EXPECT_EQ(taps, 3);
}

TEST(ScriptSkipperTest, ShowsTheRowsAndJumpsToATypedIndex) {
    StoryScene s;
    s.play("walk.json");
    Node& node = s.engine.scenes().activeScene().createNode("Skipper");
    auto& rows = node.createChild("Rows").addComponent<RichTextLabel>();
    auto& current = node.createChild("Current").addComponent<RichTextLabel>();
    auto& skipper = node.addComponent<ScriptSkipper>();
    skipper.setRowCountLabel(&rows);
    skipper.setCurrentRowLabel(&current);
    // Before the first frame the index is -999, which cannot be mistaken for the first row's index
    // 0.
    EXPECT_EQ(skipper.actionListIndex(), -999);
    s.engine.runFrames(2);
    EXPECT_EQ(rows.text(), "9");
    EXPECT_EQ(current.text(), "0");
    // Typed indexes count from 0 while the row ids here start at 1. With nine rows, 12 is brought
    // down to index 8, the row with id 9.
    skipper.JumpScript("12");
    s.engine.runFrame();
    EXPECT_EQ(s.currentDesID(), 9) << "past the end: the last row";
    EXPECT_EQ(current.text(), "8");
    // Text that is not a number and negative numbers are ignored; they are not brought up to the
    // first row.
    skipper.JumpScript("x");
    skipper.JumpScript("-1");
    EXPECT_EQ(s.currentDesID(), 9);
}

}  // namespace
}  // namespace sl
