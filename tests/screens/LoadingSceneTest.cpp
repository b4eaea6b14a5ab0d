// The loading screen: the bar's pace, the scene it hands over, the cover, the overlay.
#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "screens/GIFHandler.h"
#include "screens/LoadingSceneHandler.h"
#include "support/ScreenStage.h"

namespace sl {
namespace {

// Builds a fresh stage for each test and gives short cuts to the handler component and the bar.
class Loading : public ::testing::Test {
  protected:
    // The handler's progress and book source are static and outlive a test, so both are set up
    // anew here. The scenes are registered so that the routines can load them by name.
    Loading() {
        stage.registerScene("MainScene");
        stage.registerScene("GamePlayScene");
        LoadingSceneHandler::initData();
        LoadingSceneHandler::setSelectedBookSource({});
    }
    // A test may leave a source of its own in the static handler; clearing it keeps it from
    // reaching the next one.
    ~Loading() override { LoadingSceneHandler::setSelectedBookSource({}); }
    // The component the test's routines run on.
    Component& runner() { return *stage.node("loadingObj").getComponent<LoadingSceneHandler>(); }
    // The bar shows progress as its x scale, so 80 percent reads as 0.8.
    float barScale() { return stage.node("loadingObj/loadingBarMask/progressbar").localScale().x; }

    testing::ScreenStage stage;
};

TEST_F(Loading, TheBarStepsTwoPercentAFrameToEightyWithoutLoadingAndTheNextCallGoesOnFromThere) {
    runner().startRoutine(LoadingSceneHandler::multiTaskLoadingScene("MainScene", 80));
    int frames = 1;  // the first step runs inside the call
    // The limit of 100 ends the loop if the bar stalls. At 2 percent a step, 80 percent takes 40
    // steps, the first of them already counted above.
    while (LoadingSceneHandler::displayProgress < 80 && frames < 100) {
        stage.frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 40);
    // Extra frames after the target show that the bar stays put and no scene is switched.
    stage.frames(5);
    EXPECT_EQ(LoadingSceneHandler::displayProgress, 80);
    EXPECT_EQ(stage.scene().name(), "Screens");
    EXPECT_EQ(stage.text("loadingObj/progressText"), "Loading 80%");
    EXPECT_FLOAT_EQ(barScale(), 0.8f);

    // Stays empty until the routine hands over the load, which is how the test knows that the
    // callback ran.
    std::shared_ptr<SceneLoad> handed;
    runner().startRoutine(LoadingSceneHandler::multiTaskLoadingScene(
        "MainScene", 100, [&](std::shared_ptr<SceneLoad> load) { handed = std::move(load); }));
    // The second call has already taken its first step, so a restart from 0 would show here. The
    // 20 percent left need about ten steps, and the 20 frames below leave room for that.
    EXPECT_GE(LoadingSceneHandler::displayProgress, 80);
    stage.frames(20);
    ASSERT_TRUE(handed);
    EXPECT_EQ(LoadingSceneHandler::displayProgress, 100);
    EXPECT_EQ(stage.scene().name(), "Screens") << "the callback decides when the scene switches";
    // The loaded scene waits for this flag; the switch follows within the next frame.
    handed->allowSceneActivation = true;
    stage.frames(1);
    EXPECT_EQ(stage.scene().name(), "MainScene");
}

// With nothing to count up to, the routine makes the text and the bar's parts visible, while the
// animated image stays hidden and progress stays at 0.
TEST_F(Loading, ATargetOfZeroOnlyShowsTheBar) {
    runner().startRoutine(LoadingSceneHandler::multiTaskLoadingScene("MainScene", 0));
    stage.frames(3);
    for (const char* part : {"progressText", "progressbarBG", "loadingBarMask", "loadingBarMask/progressbar"})
        EXPECT_TRUE(stage.active(std::string("loadingObj/") + part)) << part;
    EXPECT_FALSE(stage.active("loadingObj/loadingImage"));
    EXPECT_EQ(LoadingSceneHandler::displayProgress, 0);
    EXPECT_EQ(stage.scene().name(), "Screens");
}

TEST_F(Loading, FromNinetyEightTheLastStepReachesAHundred) {
    // One step of 2 lands exactly on 100, the edge where a loop could stop short and never call
    // back.
    LoadingSceneHandler::displayProgress = 98;
    std::shared_ptr<SceneLoad> handed;
    runner().startRoutine(LoadingSceneHandler::multiTaskLoadingScene(
        "MainScene", 100, [&](std::shared_ptr<SceneLoad> load) { handed = std::move(load); }));
    stage.frames(3);
    EXPECT_EQ(LoadingSceneHandler::displayProgress, 100);
    EXPECT_TRUE(handed);
}

TEST_F(Loading, AFullLoadRunsTheBarToAHundredThenSwitchesScenes) {
    runner().startRoutine(LoadingSceneHandler::StartLoadingScene("MainScene"));
    // Checked before any frame runs: the order, the image and the status text are set inside the
    // starting call.
    EXPECT_EQ(stage.node("loadingObj").getComponent<Canvas>()->sortingOrder(),
              LoadingSceneHandler::sceneLoadSortingOrder);
    EXPECT_TRUE(stage.active("loadingObj/loadingImage"));
    EXPECT_EQ(stage.text("loadingObj/loadingStatusText"), "Connecting to the server...");
    stage.frames(20);
    EXPECT_EQ(stage.scene().name(), "Screens");
    // 42 percent is 21 steps after 20 frames.
    EXPECT_FLOAT_EQ(barScale(), 0.42f) << "two steps in the first frame, one in each after";
    stage.shot("screens/loading_screen");
    int frames = 22;
    // The limit of 200 ends the loop if the scene never switches.
    while (stage.scene().name() == "Screens" && frames < 200) {
        stage.frames(1);
        ++frames;
    }
    EXPECT_EQ(stage.scene().name(), "MainScene");
    EXPECT_EQ(frames, 50) << "50 steps of 2 percent, the switch at the end of the last frame";
}

TEST_F(Loading, TheGamePlaySceneShowsTheSelectedBooksBuiltInCoverWhenThereIsOne) {
    struct Case {
        int book;
        bool coverShown;
    };
    // Book 1 has a built-in cover and 424242 has none, so the second case shows what happens when
    // the lookup finds nothing.
    for (Case c : {Case{1, true}, Case{424242, false}}) {
        // A stage for each case, so that a cover set by the first cannot still be there in the
        // second.
        testing::ScreenStage local;
        local.registerScene("GamePlayScene");
        // The case is copied into the source, because the static handler keeps the source after
        // this loop pass is over.
        LoadingSceneHandler::setSelectedBookSource([c] { return std::optional<int>(c.book); });
        Component& run = *local.node("loadingObj").getComponent<LoadingSceneHandler>();
        run.startRoutine(LoadingSceneHandler::StartLoadingScene("GamePlayScene"));
        local.seconds(0.5);
        auto* image = local.node("loadingObj/loadingImageBG").getComponent<Image>();
        EXPECT_EQ(static_cast<bool>(image->sprite().texture), c.coverShown) << c.book;
        // The image is drawn opaque with full red only when there is a cover; without one it must
        // have another colour or be partly transparent.
        EXPECT_EQ(image->color().r == 1.0f && image->color().a == 1.0f, c.coverShown) << c.book;
        if (c.coverShown) local.shot("screens/loading_gameplay_cover");
    }
}

TEST_F(Loading, TheOverlayShownAndHiddenTwiceEndsHiddenWithItsAnimationStopped) {
    auto& handler = *stage.node("loadingObj").getComponent<LoadingSceneHandler>();
    LoadingSceneHandler::ShowConnectingToServer(true);
    // The overlay uses a sorting order of its own, apart from the one used while loading a scene.
    EXPECT_EQ(stage.node("loadingObj").getComponent<Canvas>()->sortingOrder(),
              LoadingSceneHandler::overlaySortingOrder);
    EXPECT_TRUE(handler.animating());
    auto* dim = stage.node("loadingObj/loadingImageBG").getComponent<Image>();
    EXPECT_FLOAT_EQ(dim->color().a, 0.7f);
    stage.shot("screens/connecting_overlay");
    LoadingSceneHandler::ShowConnectingToServer(false);
    // Showing it again right after hiding, with no frame between, must not leave a second
    // animation running that the last hide would miss.
    LoadingSceneHandler::ShowConnectingToServer(true);
    LoadingSceneHandler::ShowConnectingToServer(false);
    stage.frames(2);
    EXPECT_FALSE(handler.animating());
    for (const char* part : {"loadingImage", "loadingStatusText", "loadingImageBG"})
        EXPECT_FALSE(stage.active(std::string("loadingObj/") + part)) << part;
}

TEST_F(Loading, TheAnimationShowsEachFrameForItsTimeAndWrapsRound) {
    auto& gif = *stage.node("loadingObj/loadingImage").getComponent<GIFHandler>();
    ASSERT_EQ(gif.loadingImageList.size(), 8u);
    for (const Sprite& frame : gif.loadingImageList) EXPECT_TRUE(frame.texture);
    stage.node("loadingObj").getComponent<LoadingSceneHandler>()->startLoadingAnimation();
    auto* image = stage.node("loadingObj/loadingImage").getComponent<Image>();
    // Three images of 0.08 s end at 0.24 s, so 0.26 s falls inside the fourth, index 3. The extra
    // 0.02 s keeps the check off the moment of change.
    stage.seconds(0.08 * 3 + 0.02);
    EXPECT_EQ(gif.curIndex, 3);
    EXPECT_EQ(image->sprite().texture, gif.loadingImageList[3].texture);
    // The total is now 0.66 s. Eight images take 0.64 s, so the animation has just begun again at
    // index 0.
    stage.seconds(0.08 * 5);  // past the last frame: back to the first
    EXPECT_EQ(gif.curIndex, 0);
    EXPECT_EQ(image->sprite().texture, gif.loadingImageList[0].texture);
}

TEST_F(Loading, APercentageShowsWholeNumbersWithoutDecimals) {
    Node& loading = stage.node("loadingObj");
    LoadingSceneHandler::SetLoadingPercentage(loading, 42);
    EXPECT_EQ(stage.text("loadingObj/progressText"), "Loading 42%");
    // This form takes a fraction instead of a percentage: 0.255 is 25.5 percent, rounded to 26 and
    // not cut to 25.
    LoadingSceneHandler::SetLoadingPercentage(0.255f);
    EXPECT_EQ(stage.text("loadingObj/progressText"), "Loading 26%");
    // The bar follows the rounded percentage, 0.26, and not the 0.255 passed in, so it agrees with
    // the text.
    EXPECT_NEAR(barScale(), 0.26f, 1e-6);
}

}  // namespace
}  // namespace sl
