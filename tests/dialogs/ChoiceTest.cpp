// Text choices: pop-in and clickability, jumps, stored values, paid choices, timed choices,
// shares shown as percentages.
#include <gtest/gtest.h>

#include "dialogs/DialogStage.h"
#include "dialogs/choices/ChoicePercentages.h"
#include "dialogs/choices/PaidActionGateway.h"
#include "platform/core/Log.h"

namespace sl::dialogtest {
namespace {

// Row 1 asks; its choices lead to rows 10 and 20 (row 1 itself links to 30).
std::string choiceScript(std::string_view choices, std::string_view lineTimer = "-1") {
    // Doubled braces stand for single ones in fmt, which leaves two places to fill: the line's
    // timer first, then the choices, the reverse of the parameter order. Row 40 links to itself,
    // so the script has no dangling link.
    return fmt::format(R"({{"book_id":1,"chapter_id":1,"actionList":[
      {{"des_id":1,"next_des_id":30,"action":{{"dialog":[{{"type_id":1,"char_id":1,"title":"Iris",
        "content":"Which one?","timer":{},"text_choice":[{}]}}]}}}},
      {{"des_id":10,"next_des_id":40,"action":{{"dialog":[{{"type_id":1,"title":"Iris","content":"Ten."}}]}}}},
      {{"des_id":20,"next_des_id":40,"action":{{"dialog":[{{"type_id":1,"title":"Iris","content":"Twenty."}}]}}}},
      {{"des_id":30,"next_des_id":40,"action":{{"dialog":[{{"type_id":1,"title":"Iris","content":"Thirty."}}]}}}},
      {{"des_id":40,"next_des_id":40,"action":{{"dialog":[{{"type_id":1,"title":"Iris","content":"End."}}]}}}}]}})",
                       lineTimer, choices);
}

// Only the first choice has a dependent key, so one script serves both the test that stores a
// value and the one that must store nothing.
constexpr const char* twoFree =
    R"({"choice_id":1,"choice_next_desc_id":10,"choice_content":"Ten","choice_dependent_key":"pick","choice_dependent_value":"ten"},
       {"choice_id":2,"choice_next_desc_id":20,"choice_content":"Twenty"})";

class Choices : public ::testing::Test {
  protected:
    // Seconds from the line's start until every button can be pressed.
    double clickableAfter() const {
        // The number of buttons is read from the screen, so this must be called after play() and
        // before the buttons shrink away.
        const ChatDialogSystem& c = *stage.chat;
        int count = c.onScreenChoiceCount();
        // Each further button starts half a pop-in later than the one before. With two buttons
        // that is the enable time, two animation lengths and one and a half pop-ins.
        return c.textChoiceEnableTime + 2 * c.animationLength + c.textChoiceAnimationLength +
               c.textChoiceAnimationLength * (count - 1) * 0.5;
    }
    DialogStage stage;
};

TEST_F(Choices, ButtonsPopInAndBecomeClickableTogether) {
    stage.play(choiceScript(twoFree));
    ASSERT_EQ(stage.chat->onScreenChoiceCount(), 2);
    TextChoiceButton* first = stage.chat->choiceButtonAt(0);
    TextChoiceButton* second = stage.chat->choiceButtonAt(1);
    EXPECT_FALSE(first->IsClickable());
    // The checks sit 0.05 s before and 0.05 s after the computed moment, which leaves room for
    // whole frames. The first button must wait for the last one, although its own pop-in ends
    // earlier.
    stage.runSeconds(clickableAfter() - 0.05);
    EXPECT_FALSE(first->IsClickable());
    EXPECT_FALSE(second->IsClickable());
    stage.runSeconds(0.1);
    EXPECT_TRUE(first->IsClickable());
    EXPECT_TRUE(second->IsClickable());
    EXPECT_FLOAT_EQ(first->node().localScale().x, 1);
    EXPECT_EQ(stage.chat->allowTapTime(), -1) << "taps stay off while choices are shown";
    stage.tap();
    EXPECT_EQ(stage.row(), 1);
}

TEST_F(Choices, AFreeChoiceStoresItsValueAndJumpsOnce) {
    stage.play(choiceScript(twoFree));
    stage.runSeconds(clickableAfter() + 0.1);
    TextChoiceButton* first = stage.chat->choiceButtonAt(0);
    EXPECT_EQ(first->APIActionContent, "row_1_choice_1");
    // All three taps are made before a frame runs. Only the first may count: a second jump or the
    // other button would show as a row other than 10.
    stage.input->tapNode(first->node());
    stage.input->tapNode(first->node());
    stage.input->tapNode(stage.chat->choiceButtonAt(1)->node());
    stage.engine.runFrame();
    EXPECT_EQ(stage.row(), 10);
    EXPECT_EQ(GamePlayerStore::loadPlayerData("pick", 1, 1), "ten");
    EXPECT_EQ(stage.chat->onScreenChoiceCount(), 0) << "the buttons shrink away";
}

TEST_F(Choices, AChoiceWithoutDependentKeyStoresNothing) {
    stage.play(choiceScript(twoFree));
    stage.runSeconds(clickableAfter() + 0.1);
    stage.tapChoice(1);
    EXPECT_EQ(stage.row(), 20);
    // Each stage has its own preference folder, so the value stored by the test before this one
    // cannot show up here.
    EXPECT_EQ(GamePlayerStore::loadPlayerData("pick", 1, 1), "");
}

// Stands in for a shop. doPayGem() records the request and keeps the take callback without calling
// it, so the test decides when the purchase succeeds by calling pending(). A choice counts as
// bought when its action content equals owned.
class FakeGateway : public PaidActionGateway {
  public:
    bool getPaidActionByKey(const PaidActionRequest& a) const override {
        return a.actionContent == owned;
    }
    void doPayGem(const PaidActionRequest& a, std::function<void()> take) override {
        requests.push_back(a);
        pending = std::move(take);
    }
    std::string owned;
    std::vector<PaidActionRequest> requests;
    std::function<void()> pending;
};

constexpr const char* paidAndFree =
    R"({"choice_id":1,"choice_next_desc_id":10,"choice_content":"Ten","gem":15},
       {"choice_id":2,"choice_next_desc_id":20,"choice_content":"Twenty","gem":25})";

TEST_F(Choices, APaidChoiceIsTakenOnlyWhenTheGatewaySaysSo) {
    FakeGateway gateway;
    // The content is built from the row and the choice, so this marks the second button, the one
    // priced 25, as already bought.
    gateway.owned = "row_1_choice_2";
    // Installed before play(), so the gateway is there when the buttons are made and their prices
    // are filled in.
    stage.engine.service<PaidActions>().install(&gateway);
    stage.play(choiceScript(paidAndFree));
    stage.runSeconds(clickableAfter() + 0.1);
    TextChoiceButton* owned = stage.chat->choiceButtonAt(1);
    EXPECT_TRUE(owned->PaidedChoice());
    // A bought choice shows 0 in place of its authored 25, while the other one keeps its price of
    // 15.
    EXPECT_EQ(owned->gemLabel->text(), "0");
    EXPECT_EQ(stage.chat->choiceButtonAt(0)->gemLabel->text(), "15");

    stage.tapChoice(0);
    ASSERT_EQ(gateway.requests.size(), 1u);
    EXPECT_EQ(gateway.requests[0].price, 15);
    EXPECT_EQ(gateway.requests[0].actionType, "text_choice");
    EXPECT_EQ(stage.row(), 1) << "nothing happens before the gateway answers";
    // Runs the kept callback. The story moves within this call, so no frame is needed before the
    // next check.
    gateway.pending();
    EXPECT_EQ(stage.row(), 10);
    // The gateway is a local and is destroyed before the fixture's stage, so the service has to
    // drop its pointer here.
    stage.engine.service<PaidActions>().install(nullptr);
}

TEST_F(Choices, ABoughtChoiceJumpsWithoutARequest) {
    FakeGateway gateway;
    gateway.owned = "row_1_choice_2";
    stage.engine.service<PaidActions>().install(&gateway);
    stage.play(choiceScript(paidAndFree));
    stage.runSeconds(clickableAfter() + 0.1);
    stage.tapChoice(1);
    EXPECT_TRUE(gateway.requests.empty());
    EXPECT_EQ(stage.row(), 20);
    stage.engine.service<PaidActions>().install(nullptr);
}

// No gateway is installed, so the paid choice goes to the built-in authoring one. It takes the
// choice without waiting: the single frame run by tapChoice() is enough to reach row 10.
TEST_F(Choices, TheAuthoringGatewayLogsThePricePlaysTheChimeAndTakesTheChoice) {
    int chimes = 0;
    stage.engine.service<PaidActions>().authoring().playPurchaseSound = [&] { ++chimes; };
    LogRecorder log;
    stage.play(choiceScript(paidAndFree));
    stage.runSeconds(clickableAfter() + 0.1);
    stage.tapChoice(0);
    EXPECT_EQ(stage.row(), 10);
    EXPECT_EQ(chimes, 1);
    EXPECT_EQ(log.count("costs 15 diamonds"), 1);
}

TEST_F(Choices, ATimedChoiceShrinksAwayAndThenATapFollowsTheDefaultLink) {
    stage.play(choiceScript(
        R"({"choice_id":1,"choice_next_desc_id":10,"choice_content":"Quick!","timer":5})"));
    // Kept in a variable while the button is still on screen, since the formula depends on the
    // number of buttons.
    double clickable = clickableAfter();
    // The 5 s of the choice run from the moment it can be pressed. After 4.9 s the button is still
    // there and about 0.1 / 5 = 0.02 of its timer image is left.
    stage.runSeconds(clickable + 4.9);
    ASSERT_EQ(stage.chat->onScreenChoiceCount(), 1);
    TextChoiceButton* button = stage.chat->choiceButtonAt(0);
    EXPECT_LT(button->TimerDisplayImage->fillAmount(), 0.1f);
    EXPECT_TRUE(button->TimerDisplayImage->node().activeSelf());
    // Goes 0.3 s past the end of the timer, which leaves time for the shrinking animation.
    stage.runSeconds(0.4);
    EXPECT_EQ(stage.chat->onScreenChoiceCount(), 0);
    // The result must be above 0: taps are still off right after the button has gone and come back
    // within a second. The row did not change by itself, so it is the tap that leads to row 30.
    ASSERT_GT(stage.untilTapAllowed(*stage.chat, 1), 0);
    stage.tap();
    EXPECT_EQ(stage.row(), 30);
}

TEST_F(Choices, AChoiceTakenBeforeTheLineTimerEndsIsNotFollowedByASecondAdvance) {
    stage.play(choiceScript(twoFree, "6"));
    stage.runSeconds(clickableAfter() + 0.1);
    stage.tapChoice(1);
    EXPECT_EQ(stage.row(), 20);
    // Passes the 6 s of row 1's timer. Row 20 has no timer of its own, so a leftover one would
    // show as a move to row 40.
    stage.runSeconds(7);
    EXPECT_EQ(stage.row(), 20) << "the asking line's timer must not advance the answer";
}

TEST_F(Choices, ALineTimerOverTimedChoicesTakesTheDefaultLink) {
    stage.play(choiceScript(
        R"({"choice_id":1,"choice_next_desc_id":10,"choice_content":"Quick!","timer":2})", "4"));
    // The choice runs out before the line's 4 s are over, and 4.05 s is three frames past them.
    // The line then follows its own link to row 30, without a tap, and not the choice's link to
    // row 10.
    stage.runSeconds(4.05);
    EXPECT_EQ(stage.row(), 30);
}

TEST_F(Choices, PercentagesAreShownAndWrittenBackIntoTheScript) {
    // 64 and 36 add up to 100 and the stage's jitter is zero, so the shares appear exactly as
    // authored.
    stage.play(choiceScript(
        R"({"choice_id":1,"choice_next_desc_id":10,"choice_content":"A","percentage":64},
           {"choice_id":2,"choice_next_desc_id":20,"choice_content":"B","percentage":36})"));
    EXPECT_EQ(stage.chat->choiceButtonAt(0)->percentageText->text(), "64%");
    EXPECT_EQ(stage.chat->choiceButtonAt(1)->percentageText->text(), "36%");
    // Read through the controller, which shows that the script itself holds the share and not just
    // the button.
    const auto& stored =
        stage.controller->chapterScript()->Script().actionList[0].action.dialog[0].text_choice;
    EXPECT_FLOAT_EQ(stored[0].percentage, 64);
}

TEST(ChoicePercentages, JitteredSharesStayNearTheAuthoredOnesAndAddUpToAHundred) {
    PercentageJitter jitter = defaultPercentageJitter();
    // The jitter is random, so many rounds are run against limits that hold for each of them. The
    // choices are made anew each time because jitterPercentages() overwrites them.
    for (int round = 0; round < 200; ++round) {
        std::vector<TextChoice> choices(3);
        choices[0].percentage = 50;
        choices[1].percentage = 30;
        choices[2].percentage = 20;
        jitterPercentages(choices, jitter);
        float sum = 0;
        for (int i = 0; i < 3; ++i) sum += choices[static_cast<std::size_t>(i)].percentage;
        EXPECT_NEAR(sum, 100, 0.11);
        // Each share moves by its own jitter and by the scaling of the others': at most
        // 52 × 100 / 96 for the first.
        EXPECT_NEAR(choices[0].percentage, 50, 4.2);
        // The same reckoning gives 32 × 100 / 96 = 33.3 for the second share and 22 × 100 / 96 =
        // 22.9 for the third, hence limits just above 3.3 and 2.9.
        EXPECT_NEAR(choices[1].percentage, 30, 3.4);
        EXPECT_NEAR(choices[2].percentage, 20, 3.0);
    }
}

TEST(ChoicePercentages, SharesOfChoicesWithoutOneAreLeftAlone) {
    struct Case {
        std::vector<float> authored;
        double jitter;
        std::vector<float> shown;
    };
    // A share of -1 means the choice has none, and it is neither jittered nor counted. Otherwise
    // the jitter is added, stopped at 0 and scaled to 100: {10, -1} becomes 11.5 and then 100, and
    // {0, 100} becomes 0 and 98, then 0 and 100. The thirds come out as 33.3, 33.4 and 33.3, which
    // add up to exactly 100.
    const Case cases[] = {
        {{10, -1}, 1.5, {100, -1}},  // the only share takes everything
        {{-1, -1}, 1.0, {-1, -1}},   // nothing to share
        {{0, 0}, -1.0, {0, 0}},      // shares that jitter below nothing stay as authored
        {{0, 100}, -2.0, {0, 100}},  // a share never goes negative
        {{49, 49}, 1.0, {50, 50}},   // exactly 100 after the jitter: no scaling
        {{33, 33, 33}, 0.0, {33.3f, 33.4f, 33.3f}},  // rounding to tenths, halves to even
    };
    for (const Case& c : cases) {
        std::vector<TextChoice> choices(c.authored.size());
        for (std::size_t i = 0; i < c.authored.size(); ++i) choices[i].percentage = c.authored[i];
        // The same jitter is given to each share, which makes the results exact instead of a
        // range.
        jitterPercentages(choices, [&] { return c.jitter; });
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_NEAR(choices[i].percentage, c.shown[i], 0.001)
                << "case " << c.authored.size() << " #" << i;
    }
}

TEST(ChoicePercentages, AreShownWithAtMostOneDecimalAndNoLeadingZero) {
    // A zero before the point is dropped, so 0.5 gives ".5%" and 0 leaves just the sign. 9.96
    // rounds to 10.0 and loses its ".0". 12.25 is exact in a float, so it is a true half, and here
    // it goes up to 12.3.
    const std::pair<float, const char*> cases[] = {
        {0.5f, ".5%"}, {0, "%"},          {64, "64%"},   {33.34f, "33.3%"},
        {100, "100%"}, {12.25f, "12.3%"}, {9.96f, "10%"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(TextChoiceButton::formatPercentage(value), text) << value;
}

}  // namespace
}  // namespace sl::dialogtest
