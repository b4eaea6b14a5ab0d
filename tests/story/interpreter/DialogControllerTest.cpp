/*
 * Runs the interpreter over small scripts in a StoryScene and checks which row it lands on, what
 * that row does and which presenter shows its line. A row is entered by des_id, by index, by a tap
 * or by the default advance, and its effects are read back from the journal, the resources asked
 * for and the presenters. The journal only grows until a test clears it, so tests clear it, or
 * note its size, before the step they measure. Later tests cover missing rows, missing presenters
 * and the single controller instance.
 */
#include "story/interpreter/DialogController.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "story/StoryScene.h"

namespace sl {
namespace {

using storytest::StoryScene;
using Utils::DIALOG_TYPE;

// Sound comes before music and music before the line, and the vector comparison fails on a changed
// order as well as on a missing step. The tap then enters row 2, which has no sound, and the old
// presenter is hidden after the music switch but before the new line shows.
TEST(DialogController, EntersARowInTheFixedOrderAndHandsTheLineToItsPresenter) {
    StoryScene s;
    s.play("walk.json");
    s.resources.content[{ChapterResourceType::BackgroundImage, "forest"}] = Sprite{};
    s.controller->GoToActionByID(1);
    EXPECT_EQ(s.journal, (std::vector<std::string>{"sound door", "music bg_music_2", "line one"}));
    EXPECT_EQ(s.resources.asked, std::vector<std::string>{"forest"});
    EXPECT_EQ(s.controller->ActiveDialog(), &s.presenter(DIALOG_TYPE::left_dialog));
    EXPECT_EQ(s.controller->BookID(), 3);
    EXPECT_EQ(s.controller->ChapterID(), 5);

    // Drops row 1's entries, so the next comparison sees what the tap caused and nothing else.
    s.journal.clear();
    s.presenter(DIALOG_TYPE::left_dialog).tap();
    // Music is switched on every row, also when the id is the default 0.
    EXPECT_EQ(s.journal, (std::vector<std::string>{"music bg_music_0", "hide", "line two"}));
    EXPECT_EQ(s.controller->PreviousDialog(), &s.presenter(DIALOG_TYPE::left_dialog));
    EXPECT_EQ(s.controller->ActiveDialog(), &s.presenter(DIALOG_TYPE::right_dialog));
    EXPECT_EQ(s.currentDesID(), 2);
}

// A row whose default link leads nowhere usable; the reason is printed when a check fails.
struct DeadEnd {
    int desID;
    const char* why;
};

class DialogControllerDeadEnds : public testing::TestWithParam<DeadEnd> {};

// The row id alone would not reveal a row that was entered a second time. The unchanged journal
// size shows that no sound, music, hide or line was repeated.
TEST_P(DialogControllerDeadEnds, StopTheDefaultAdvanceAndLeaveTheLine) {
    StoryScene s;
    s.play("walk.json");
    s.controller->GoToActionByID(GetParam().desID);
    size_t shown = s.journal.size();
    s.controller->NextAction();
    EXPECT_EQ(s.currentDesID(), GetParam().desID) << GetParam().why;
    EXPECT_EQ(s.journal.size(), shown) << GetParam().why;
}

// The default advance goes forward only: an earlier row, the row itself and an unknown id all stop
// it. Row 6 names no link, so its next_des_id keeps the default 1, which lies before it and
// therefore stops the story too.
INSTANTIATE_TEST_SUITE_P(Links, DialogControllerDeadEnds,
                         testing::Values(DeadEnd{3, "next_des_id names an earlier row"},
                                         DeadEnd{4, "next_des_id names the row itself"},
                                         DeadEnd{5, "next_des_id names no row"},
                                         DeadEnd{6, "no next_des_id: row 1 lies earlier"}));

// Row 6 shows the aside presenter and row 7 has a dialog type nobody registered. The active dialog
// becomes null while the aside stays as the previous one and is not hidden, because no new
// presenter takes over from it.
TEST(DialogController, RowsWithoutAPresenterShowNothingAndHideNothing) {
    StoryScene s;
    s.play("walk.json");
    s.controller->GoToActionByID(6);
    s.controller->GoToActionByID(7);  // tutorial_message_dialog: nothing registered
    EXPECT_EQ(s.controller->ActiveDialog(), nullptr);
    EXPECT_EQ(s.controller->PreviousDialog(), &s.presenter(DIALOG_TYPE::aside_dialog));
    EXPECT_EQ(s.presenter(DIALOG_TYPE::aside_dialog).hides, 0);
    s.controller->NextAction();  // nothing waits for a tap, but the story still advances
    EXPECT_EQ(s.presenter(DIALOG_TYPE::chapter_complete_dialog).lastContent(), "the end");
}

TEST(DialogController, ARowWithoutDialogKeyShowsTheDefaultLeftLine) {
    StoryScene s;
    s.play("walk.json");
    s.controller->GoToActionByID(9);
    const DialogActionType* line = s.presenter(DIALOG_TYPE::left_dialog).lastLine();
    // The pointer is dereferenced below, so a null must end the test here.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->title, "name");
    EXPECT_EQ(line->content, "content");
}

struct IndexCase {
    int asked;
    int expected;
};

class DialogControllerIndex : public testing::TestWithParam<IndexCase> {};

TEST_P(DialogControllerIndex, IsClampedToTheRows) {
    StoryScene s;
    s.play("walk.json");
    s.controller->setCurrentActionIndex(GetParam().asked);
    EXPECT_EQ(s.controller->CurrentActionIndex(), GetParam().expected);
}

// The script has nine rows, so valid indices run from 0 to 8: -5 is raised to 0, while 9 and 99
// are lowered to 8.
INSTANTIATE_TEST_SUITE_P(Cases, DialogControllerIndex,
                         testing::Values(IndexCase{-5, 0}, IndexCase{0, 0}, IndexCase{4, 4},
                                         IndexCase{8, 8}, IndexCase{9, 8}, IndexCase{99, 8}));

// Indices count from 0 and des_ids in this script from 1, so index 99 is clamped to 8 and enters
// des_id 9, and the text "2" enters des_id 3. The integer form clamps a negative number, but the
// text form ignores it, as it does letters, an empty text, trailing characters and a leading
// space.
TEST(DialogController, GoToByIndexEntersTheClampedRowAndTheTextFormNeedsANumber) {
    StoryScene s;
    s.play("walk.json");
    s.controller->GoToActionByIndex(99);
    EXPECT_EQ(s.currentDesID(), 9);
    s.controller->GoToActionByIndex(-1);  // an unresolved link lands on the first row
    EXPECT_EQ(s.currentDesID(), 1);
    for (const char* ignored : {"abc", "-3", "", "2x", " 2"}) {
        s.controller->GoToActionByIndex(std::string_view(ignored));
        EXPECT_EQ(s.currentDesID(), 1) << ignored;
    }
    s.controller->GoToActionByIndex(std::string_view("2"));
    EXPECT_EQ(s.currentDesID(), 3);
    // With the journal empty, its last entry can come only from entering the row again.
    s.journal.clear();
    s.controller->RedoThisAction();
    EXPECT_EQ(s.journal.back(), "line three");
}

// Row 2 sits at index 1, so its next index is 2, which holds des_id 3. A lookup by des_id gives -1
// for an id no row has, and row 5, whose link names no row, gives -1 and a null action.
TEST(DialogController, DerivedValuesFollowTheCurrentRow) {
    StoryScene s;
    s.play("walk.json");
    s.controller->GoToActionByID(2);
    EXPECT_EQ(s.controller->TotalActionCount(), 9);
    EXPECT_EQ(s.controller->NextActionIndex(), 2);
    EXPECT_EQ(s.controller->DefaultNextAction()->des_id, 3);
    EXPECT_EQ(s.controller->GetActionIndexbyDesID(8), 7);
    EXPECT_EQ(s.controller->GetActionIndexbyDesID(42), -1);
    s.controller->GoToActionByID(5);
    EXPECT_EQ(s.controller->NextActionIndex(), -1);
    EXPECT_EQ(s.controller->DefaultNextAction(), nullptr);
}

// Covers two states: before any script is played, and after playing one that has no rows. Index 5
// ends up as 0 because there is no last row to clamp to.
TEST(DialogController, WithoutRowsEveryEntryPointDoesNothing) {
    StoryScene s;
    EXPECT_EQ(s.controller->BookID(), 0);
    EXPECT_EQ(s.controller->TotalActionCount(), 0);
    EXPECT_EQ(s.controller->NextActionIndex(), -1);
    EXPECT_EQ(s.controller->GetActionIndexbyDesID(1), -1);
    s.controller->setCurrentActionIndex(5);
    EXPECT_EQ(s.controller->CurrentActionIndex(), 0);
    s.play(ChapterScript{});
    s.controller->NextAction();
    s.controller->GoToActionByID(1);
    s.controller->GoToActionByIndex(0);
    s.controller->RedoThisAction();
    EXPECT_TRUE(s.journal.empty());
    EXPECT_EQ(s.controller->ActiveDialog(), nullptr);
}

// An empty list differs from a missing dialog key, which shows the default line. Row 2 still
// switches its music, but the presenter from row 1 stays active and visible until row 3 brings its
// own. Entering row 2 again through RedoThisAction adds no second log entry.
TEST(DialogController, AnEmptyDialogListShowsNoLineAndIsLoggedOncePerRow) {
    LogRecorder log;
    StoryScene s;
    s.play("empty_dialog.json");
    s.controller->GoToActionByID(1);
    s.presenter(DIALOG_TYPE::right_dialog).tap();
    EXPECT_EQ(s.currentDesID(), 2);
    EXPECT_EQ(s.journal.back(), "music bg_music_4") << "the row's other steps still apply";
    EXPECT_EQ(s.controller->ActiveDialog(), &s.presenter(DIALOG_TYPE::right_dialog));
    EXPECT_EQ(s.presenter(DIALOG_TYPE::right_dialog).hides, 0);
    s.controller->RedoThisAction();
    EXPECT_EQ(log.count("row des_id 2 has an empty dialog list"), 1);
    s.controller->NextAction();
    EXPECT_EQ(s.presenter(DIALOG_TYPE::aside_dialog).lastContent(), "third");
    EXPECT_EQ(s.presenter(DIALOG_TYPE::right_dialog).hides, 1)
        << "the next presenter takes over from the one left on screen";
}

TEST(DialogController, TheRegistryHoldsOnePresenterPerTypeAndForgetsDestroyedOnes) {
    LogRecorder log;
    StoryScene s;
    auto& second = s.engine.scenes()
                       .activeScene()
                       .createNode("Second")
                       .addComponent<storytest::RecordingDialog>(DIALOG_TYPE::right_dialog);
    // Copying the current list first puts the new presenter behind the registered one of the same
    // type, so the first one wins and the newcomer is reported.
    std::vector<Dialog*> dialogs(s.controller->AvailableDialogs());
    dialogs.push_back(&second);
    s.controller->setAvailableDialogs(dialogs);
    EXPECT_EQ(s.controller->registeredDialog(DIALOG_TYPE::right_dialog),
              &s.presenter(DIALOG_TYPE::right_dialog));
    EXPECT_EQ(log.count("a second presenter for dialog type 1 is ignored"), 1);

    s.play("walk.json");
    s.controller->GoToActionByID(2);
    s.presenter(DIALOG_TYPE::right_dialog).node().destroy();
    // Runs a frame after the destroy request, before the registry is asked.
    s.engine.runFrame();
    EXPECT_EQ(s.controller->registeredDialog(DIALOG_TYPE::right_dialog), nullptr);
    EXPECT_EQ(s.controller->ActiveDialog(), nullptr);
    s.controller->GoToActionByID(2);  // no crash: the line has no presenter now
    EXPECT_EQ(s.controller->ActiveDialog(), nullptr);
}

TEST(DialogController, ASecondInterpreterRemovesItselfAndTheFirstStays) {
    // Declared before the scene, so it exists while the scene is built and is destroyed after it.
    LogRecorder log;
    StoryScene s;
    auto& second =
        s.engine.scenes().activeScene().createNode("Another").addComponent<DialogController>();
    // The first controller keeps the role of instance; the newcomer is the one that gets
    // destroyed.
    EXPECT_EQ(DialogController::Instance(), s.controller);
    EXPECT_TRUE(second.isDestroyed());
    EXPECT_EQ(log.count("There are two instance of DialogController!"), 1);
}

// No StoryScene is created here, so no controller exists. The accessor returns null and logs,
// which callers that merely want to ask can avoid with instanceOrNull.
TEST(DialogController, TheInstanceAccessorComplainsWhenThereIsNone) {
    LogRecorder log;
    EXPECT_EQ(DialogController::Instance(), nullptr);
    EXPECT_EQ(log.count("DialogController Instance not instantiate!"), 1);
}

}  // namespace
}  // namespace sl
