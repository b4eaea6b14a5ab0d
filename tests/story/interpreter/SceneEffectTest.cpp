/*
 * Follows what a row does to the screen over time: fades, timed rows, background pictures and
 * camera moves. Each test enters a row, lets engine time pass with runSeconds and samples the
 * state just before and just after a change is due. A running effect can enter the next row by
 * itself when it ends, so the current des_id serves as the clock for fades and timed rows.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Image.h"
#include "story/StoryScene.h"

namespace sl {
namespace {

using storytest::StoryScene;
using Utils::DIALOG_TYPE;

TEST(SceneEffects, AFadeInHidesThePreviousLineCoversHoldsAndAdvances) {
    StoryScene s;
    s.play("effects.json");
    s.controller->GoToActionByID(1);
    s.presenter(DIALOG_TYPE::right_dialog).tap();
    // Hidden by the fade as it starts, then again by the presenter that takes over.
    EXPECT_EQ(s.presenter(DIALOG_TYPE::right_dialog).hides, 2);
    EXPECT_EQ(s.journal[s.journal.size() - 3], "hide") << "hidden before the new line shows";
    EXPECT_EQ(s.presenter(DIALOG_TYPE::background_dialog).lastContent(), "cover");
    EXPECT_TRUE(s.cover->enabled());
    // Half a second is enough to cover the screen fully, but the row changes only after the hold.
    // The next step brings the total to 1.55 s, just past the end of that hold.
    s.runSeconds(0.5);
    EXPECT_FLOAT_EQ(s.effect->cutoff(), 1);
    EXPECT_EQ(s.currentDesID(), 2) << "the covered screen is held for a second";
    s.runSeconds(1.05);
    // The fade-in's completion entered the fade-out row, which starts covered.
    EXPECT_EQ(s.currentDesID(), 3);
    EXPECT_EQ(s.presenter(DIALOG_TYPE::background_dialog).lastContent(), "uncover");
    EXPECT_TRUE(s.effect->enabled());
    // Slightly below 1 is accepted because the fade-out may already have run for a few frames.
    EXPECT_GT(s.cover->cutoff(), 0.9f);
    // Halfway through 0.6 s the cutoff is near 0.5. Another 0.35 s makes 0.65 s, so the fade is
    // over and row 4 has been entered.
    s.runSeconds(0.3);
    EXPECT_NEAR(s.effect->cutoff(), 0.5f, 0.05f) << "-1 means a 0.6 s fade";
    s.runSeconds(0.35);
    EXPECT_EQ(s.currentDesID(), 4);
    EXPECT_FALSE(s.effect->enabled());
    EXPECT_FALSE(s.cover->enabled()) << "the cover is drawn only while the effect runs";
}

TEST(SceneEffects, AutoHidesThePreviousLineShowsItsOwnAndAdvancesAfterThreeSeconds) {
    StoryScene s;
    s.play("effects.json");
    s.controller->GoToActionByID(4);
    s.presenter(DIALOG_TYPE::aside_dialog).tap();
    EXPECT_EQ(s.presenter(DIALOG_TYPE::aside_dialog).hides, 2);
    EXPECT_EQ(s.presenter(DIALOG_TYPE::right_dialog).lastContent(), "auto");
    // Samples on both sides of the three seconds: still row 5 at 2.9 s, row 6 at 3.1 s.
    s.runSeconds(2.9);
    EXPECT_EQ(s.currentDesID(), 5);
    s.runSeconds(0.2);
    EXPECT_EQ(s.currentDesID(), 6);
}

// The missing effect is logged, but the advance still comes after the fade's 0.6 s, so the story
// cannot get stuck on a fade that nothing draws.
TEST(SceneEffects, WithoutAScreenEffectAFadeStillAdvancesAfterItsTime) {
    LogRecorder log;
    StoryScene s;
    s.controller->setEffect(nullptr);
    s.play("effects.json");
    s.controller->GoToActionByID(3);
    EXPECT_EQ(log.count("no screen effect for the scene fade"), 1);
    s.runSeconds(0.65);
    EXPECT_EQ(s.currentDesID(), 4);
}

TEST(SceneEffects, AFadeEndingAfterTheInterpreterIsGoneDoesNothing) {
    StoryScene s;
    s.play("effects.json");
    s.controller->GoToActionByID(3);
    // Destroys the controller while the 0.6 s fade is pending, then runs past its end. The
    // completion must not reach the destroyed controller.
    s.controller->node().destroy();
    s.runSeconds(1);
    EXPECT_EQ(DialogController::instanceOrNull(), nullptr);
}

// Row 1 replaces the picture. Row 2 keeps it without asking the resources, and row 3 asks for a
// name they lack and keeps it as well, so two names are asked for over three rows.
TEST(Backgrounds, OnlyANamedPictureAmongTheResourcesReplacesTheBackground) {
    StoryScene s;
    s.play("walk.json");
    Sprite forest;
    forest.pixelsPerUnit = 42;  // marks the picture
    s.resources.content[{ChapterResourceType::BackgroundImage, "forest"}] = forest;
    s.controller->GoToActionByID(1);
    EXPECT_EQ(s.background->sprite().pixelsPerUnit, 42);
    s.controller->GoToActionByID(2);  // "bg_image": keep
    s.controller->GoToActionByID(3);  // not among the resources: keep
    EXPECT_EQ(s.background->sprite().pixelsPerUnit, 42);
    EXPECT_EQ(s.resources.asked, (std::vector<std::string>{"forest", "not_in_the_chapter"}));
}

// Row 1 is never entered here. Resuming at row 2 has to look back for the last named picture, or
// the background would stay at its starting one.
TEST(Backgrounds, AResumedRowThatKeepsThePictureShowsTheLastOneNamedBeforeIt) {
    StoryScene s;
    s.play("walk.json");
    Sprite forest;
    forest.pixelsPerUnit = 42;
    s.resources.content[{ChapterResourceType::BackgroundImage, "forest"}] = forest;
    s.controller->ResumeAtActionByID(2);  // "bg_image": keep, after row 1's forest
    EXPECT_EQ(s.currentDesID(), 2);
    EXPECT_EQ(s.background->sprite().pixelsPerUnit, 42);
}

TEST(Backgrounds, ContentThatIsNotAPictureKeepsTheBackground) {
    LogRecorder log;
    StoryScene s;
    s.play("walk.json");
    // The content holds an integer where a Sprite is expected. The background keeps its starting
    // value of 100 pixels per unit and the mismatch is logged.
    s.resources.content[{ChapterResourceType::BackgroundImage, "forest"}] = 12;
    s.controller->GoToActionByID(1);
    EXPECT_EQ(s.background->sprite().pixelsPerUnit, 100);
    EXPECT_EQ(log.count("background \"forest\" is not a picture"), 1);
}

TEST(CameraMoves, PanRollAndZoomTogetherOverTheRowsDuration) {
    StoryScene s;
    s.play("walk.json");
    s.engine.runFrame();  // the scene starts: the main camera becomes the story camera
    EXPECT_EQ(s.controller->GamePlayCamera(), s.camera);
    s.controller->GoToActionByID(1);
    s.runSeconds(0.25);
    Vec2 halfway = s.camera->node().localPosition();
    // The wide bounds check only that the camera is on its way, without fixing the shape of the
    // motion.
    EXPECT_GT(halfway.x, 0.2f);
    EXPECT_LT(halfway.x, 1.0f);
    s.runSeconds(0.3);
    EXPECT_NEAR(s.camera->node().localPosition().x, 1.0f, 1e-4);
    EXPECT_NEAR(s.camera->node().localPosition().y, -1.0f, 1e-4);
    EXPECT_NEAR(s.camera->orthographicSize(), 2.56f, 1e-4);
    s.controller->GoToActionByID(9);  // cameraMovement false: the camera stays
    // Runs longer than the default animation duration of 1 s, so a move started by mistake would
    // have finished and shown up.
    s.runSeconds(1.1);
    EXPECT_NEAR(s.camera->node().localPosition().x, 1.0f, 1e-4);
}

// The first move lasts 1 s and is interrupted at 0.5 s; the second lasts 0.5 s, so both would end
// at the same moment. If the first kept running, it would pull towards its own position and angle.
// Position 512 is the centre, x 0, and row 2 gives no angle, so the roll returns to 0.
TEST(CameraMoves, ANewMoveStopsTheRunningOne) {
    StoryScene s;
    s.play(*ChapterScript::parse(R"({"actionList": [
        {"des_id": 1, "action": {"camera": {"cameraMovement": true, "pixelPositionX": 812,
                                            "cameraAngle": 30, "animationDuration": 1}}},
        {"des_id": 2, "action": {"camera": {"cameraMovement": true, "pixelPositionX": 512,
                                            "animationDuration": 0.5}}}]})"));
    s.engine.runFrame();
    s.controller->GoToActionByID(1);
    s.runSeconds(0.5);
    s.controller->GoToActionByID(2);
    s.runSeconds(0.6);
    EXPECT_NEAR(s.camera->node().localPosition().x, 0.0f, 1e-4);
    EXPECT_NEAR(s.camera->node().localRotation(), 0.0f, 1e-3);
}

// A cutoff of 1 is full cover. Effect and cover both have it after the first frame, before any row
// has been entered.
TEST(SceneStart, CoversTheScreenForTheFirstReveal) {
    StoryScene s;
    s.engine.runFrame();
    EXPECT_FLOAT_EQ(s.effect->cutoff(), 1);
    EXPECT_FLOAT_EQ(s.cover->cutoff(), 1);
}

}  // namespace
}  // namespace sl
