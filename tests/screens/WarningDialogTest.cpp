// The message dialog: the scene's own dialog, stacked copies, two-button dialogs, the shared
// dimming background and the currency bar, and the automatic press of headless runs.
#include <gtest/gtest.h>

#include "platform/render/AlphaGroup.h"
#include "screens/DialogAnimation.h"
#include "screens/WarningDialogHandler.h"
#include "support/ScreenStage.h"

namespace sl {
namespace {

// Drives the dialogs through a real stage and judges them by three things: the dialog's own
// showing flag, the alpha and raycast blocking of the background, and whether the currency bar's
// group is interactable.
class Warning : public ::testing::Test {
  protected:
    Warning() {
        // This bar is a bare node with an AlphaGroup, enough to see a dialog lock the bar and
        // release it again.
        Node& bar = stage.scene().createNode("CurrencyBar");
        currencyBar = &bar.addComponent<AlphaGroup>();
        dialog = WarningDialogHandler::sceneDialog();
    }
    // The wait is static, so a value left behind by the headless test would press the dialogs of
    // later tests.
    ~Warning() override { WarningDialogHandler::autoPressSeconds.reset(); }
    AlphaGroup& background() { return *stage.node("DialogCanvas/dialogBG").getComponent<AlphaGroup>(); }
    // Created copies sit beside the scene's own dialog under the same canvas, so that one is left
    // out by name and the backgrounds by their lack of a handler. A copy marked destroyed may
    // still be listed as a child and is not counted.
    std::vector<Node*> copies() {
        std::vector<Node*> out;
        for (const auto& child : stage.node("DialogCanvas").children())
            if (child->name() != "WarningDialog" && child->getComponent<WarningDialogHandler>() &&
                !child->isDestroyed())
                out.push_back(child.get());
        return out;
    }

    bool showing() { return stage.node("DialogCanvas/WarningDialog").getComponent<DialogAnimation>()->showing(); }

    testing::ScreenStage stage;
    AlphaGroup* currencyBar = nullptr;
    WarningDialogHandler* dialog = nullptr;
};

TEST_F(Warning, TheScenesDialogRunsItsActionOnceClosesAndLetsTheBackgroundGo) {
    ASSERT_TRUE(dialog);
    int runs = 0;
    dialog->warningDialogOpen("Failed to connect server", "Please try again later", [&] { ++runs; });
    stage.seconds(0.5);
    EXPECT_TRUE(showing());
    EXPECT_EQ(stage.text("DialogCanvas/WarningDialog/warningMessageBox/titleMessage"),
              "Failed to connect server");
    EXPECT_FLOAT_EQ(background().alpha(), 1.0f);
    EXPECT_TRUE(background().blocksRaycasts());
    EXPECT_FALSE(currencyBar->interactable());
    stage.shot("screens/warning_dialog");

    stage.press("DialogCanvas/WarningDialog/warningDialogOKButton");
    EXPECT_EQ(runs, 1);
    stage.seconds(0.6);
    EXPECT_FALSE(showing());
    EXPECT_FLOAT_EQ(background().alpha(), 0.0f);
    EXPECT_FALSE(background().blocksRaycasts());
    EXPECT_TRUE(currencyBar->interactable());
    // The count must return to 0 with the last dialog closed.
    EXPECT_EQ(dialog->dialogCount, 0);
}

TEST_F(Warning, AnActionThatOpensTheDialogAgainLeavesItOpen) {
    int runs = 0;
    // The lambda captures its own std::function by reference to reopen itself, so retry must stay
    // in scope until the last press. The first press makes runs 1 and opens "Again"; the second
    // makes it 2 and opens nothing.
    std::function<void()> retry = [&] {
        ++runs;
        if (runs < 2) dialog->warningDialogOpen("Again", "still failing", retry);
    };
    dialog->warningDialogOpen("First", "failing", retry);
    stage.seconds(0.5);
    stage.press("DialogCanvas/WarningDialog/warningDialogOKButton");
    // The first dialog took less than 0.6 s to close in the test above, so a close left over from
    // it would have hidden the reopened dialog by now.
    stage.seconds(0.6);
    EXPECT_TRUE(showing());
    EXPECT_EQ(stage.text("DialogCanvas/WarningDialog/warningMessageBox/titleMessage"), "Again");
    EXPECT_FLOAT_EQ(background().alpha(), 1.0f);
    stage.press("DialogCanvas/WarningDialog/warningDialogOKButton");
    stage.seconds(0.6);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(showing());
}

TEST_F(Warning, ADialogWithoutActionOnlyCloses) {
    dialog->warningDialogOpen("Note", "just so you know");
    stage.seconds(0.3);
    stage.press("DialogCanvas/WarningDialog/warningDialogOKButton");
    stage.seconds(0.6);
    EXPECT_FALSE(showing());
}

TEST_F(Warning, TwoCreatedDialogsBothShowAndEitherRunsTheSecondsActionHalfASecondLater) {
    std::vector<std::string> ran;
    dialog->createWarningDialog("one", "first", [&] { ran.push_back("first"); });
    dialog->createWarningDialog("two", "second", [&] { ran.push_back("second"); });
    stage.seconds(0.3);
    auto made = copies();
    ASSERT_EQ(made.size(), 2u);
    for (Node* copy : made) EXPECT_TRUE(copy->activeInHierarchy());
    stage.shot("screens/warning_dialogs_stacked");

    // The older copy is pressed, yet the second action is expected: the copies share the newest
    // action instead of keeping their own.
    made[0]->find("warningDialogOKButton")->getComponent<Button>()->click();
    stage.seconds(0.4);
    EXPECT_TRUE(ran.empty()) << "the action waits for the dialog to start closing";
    // 0.4 s and then 0.6 s after the click bracket the half-second wait.
    stage.seconds(0.2);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_EQ(copies().size(), 1u) << "the pressed copy removed itself";
}

TEST_F(Warning, ATwoButtonDialogRunsTheButtonsOwnActionAndFreesTheCurrencyBarAfterwards) {
    std::string ran;
    // The first action belongs to the negative button, labelled "Cancel", and the second to the
    // positive one, labelled "Yes".
    Node* made = dialog->createFunctionDialog(
        "Leave the chapter?", "Your place is kept.", [&] { ran = "no"; }, [&] { ran = "yes"; },
        "Cancel", "Yes");
    ASSERT_TRUE(made);
    stage.seconds(0.5);
    EXPECT_EQ(stage.text("DialogCanvas/" + made->name() + "/functionDialogNegativeButton/Text"), "Cancel");
    EXPECT_FALSE(currencyBar->interactable());
    // Two-button dialogs are dimmed by a background of their own, not by the dialogBG that
    // background() returns.
    auto& system = *stage.node("DialogCanvas/systemDialogBG").getComponent<AlphaGroup>();
    EXPECT_FLOAT_EQ(system.alpha(), 1.0f);
    stage.shot("screens/function_dialog");

    made->find("functionDialogNegativeButton")->getComponent<Button>()->click();
    stage.seconds(1.2);
    EXPECT_EQ(ran, "no");
    EXPECT_FLOAT_EQ(system.alpha(), 0.0f);
    EXPECT_FALSE(system.blocksRaycasts());
    EXPECT_TRUE(currencyBar->interactable());
    EXPECT_TRUE(copies().empty());
}

// Both dialogs get a wait of 1.0 s. Nothing has run at 0.9 s; by 1.7 s the press at 1.0 s and the
// half second before a created dialog's action, 1.5 s together, have passed.
TEST_F(Warning, HeadlessRunsPressTheAnswerButtonAfterTheirWait) {
    WarningDialogHandler::autoPressSeconds = 1.0;
    int scene = 0, created = 0;
    dialog->warningDialogOpen("t", "d", [&] { ++scene; });
    dialog->createWarningDialog("t", "d", [&] { ++created; });
    stage.seconds(0.9);
    EXPECT_EQ(scene + created, 0);
    stage.seconds(0.8);
    EXPECT_EQ(scene, 0) << "the created dialog replaced the scene dialog's action";
    EXPECT_EQ(created, 2) << "both dialogs were pressed; both run the newest action";
}

}  // namespace
}  // namespace sl
