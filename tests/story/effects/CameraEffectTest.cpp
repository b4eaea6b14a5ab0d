/*
 * These tests follow a screen cover as it closes and opens, frame by frame. The effect drives a
 * cutoff from 0 to 1 for a fade in and from 1 to 0 for a fade out, passes it to the cover if there
 * is one, and calls the completion when it is finished. Enabled flags, the cutoff and a completion
 * counter show which phase has been reached.
 */
#include "story/effects/CameraEffect.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/CoverEffect.h"

namespace sl {
namespace {

class CameraEffectTest : public testing::Test {
  protected:
    CameraEffectTest() {
        Node& node = engine.scenes().activeScene().createNode("StoryCamera");
        cover = &node.addComponent<CoverEffect>();
        effect = &node.addComponent<CameraEffect>();
        effect->setTransitionMaterial(cover);
        // Starting disabled lets the tests see that a fade switches the effect on by itself.
        effect->setEnabled(false);
    }
    Engine engine{Clock::fixedStep()};
    CoverEffect* cover = nullptr;
    CameraEffect* effect = nullptr;
    int completions = 0;
    std::function<void()> done = [this] { ++completions; };
};

TEST_F(CameraEffectTest, AFadeInCoversOverItsDurationHoldsASecondThenLetsGo) {
    EXPECT_FALSE(cover->enabled());
    effect->FadeIn(0.5, done);
    EXPECT_TRUE(effect->enabled());
    EXPECT_TRUE(cover->enabled());
    EXPECT_FLOAT_EQ(cover->cutoff(), 0);
    // Half a second is 30 frames, so 15 frames bring the cutoff to one half.
    engine.runFrames(15);
    EXPECT_NEAR(cover->cutoff(), 0.5f, 1e-4);
    engine.runFrames(15);
    EXPECT_FLOAT_EQ(cover->cutoff(), 1);
    // This is frame 89 of the 90 that the fade and its one-second hold take together.
    engine.runFrames(59);
    EXPECT_TRUE(cover->enabled()) << "held covered for a second";
    EXPECT_EQ(completions, 0);
    engine.runFrames(4);  // a frame or two of rounding either side of the second
    EXPECT_FALSE(effect->enabled());
    EXPECT_FALSE(cover->enabled());
    EXPECT_EQ(completions, 1);
}

TEST_F(CameraEffectTest, AFadeOutOfZeroEndsAfterOneFrame) {
    effect->FadeOut(0, done);
    EXPECT_FLOAT_EQ(cover->cutoff(), 1);
    // Even a fade of zero length does not complete inside the call, but in the frame that follows.
    EXPECT_EQ(completions, 0);
    engine.runFrame();
    EXPECT_FLOAT_EQ(cover->cutoff(), 0);
    EXPECT_FALSE(effect->enabled());
    EXPECT_EQ(completions, 1);
}

TEST_F(CameraEffectTest, AFadeOutStartedByAFadeInsCompletionShowsNoUncoveredFrame) {
    std::function<void()> uncover = [this] { effect->FadeOut(0.25, done); };
    effect->FadeIn(0.25, uncover);
    bool flash = false;
    // The fade in takes about 15 frames and the hold 60. The check covers frames 16 to 75, so it
    // spans the handover to the second fade, whose cutoff has barely started to fall by then.
    for (int frame = 0; frame < 60 + 16 + 30 && completions == 0; ++frame) {
        engine.runFrame();
        if (completions == 0 && (!cover->enabled() || cover->cutoff() < 0.5f) && frame > 15 &&
            frame < 76)
            flash = true;
    }
    EXPECT_FALSE(flash);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(cover->enabled());
}

TEST_F(CameraEffectTest, WithoutACoverTheFadeStillRunsAndCompletes) {
    effect->setTransitionMaterial(nullptr);
    effect->FadeOut(0.1, done);
    // The fade needs 6 frames; two more absorb rounding.
    engine.runFrames(8);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(effect->cutoff(), 0);
}

TEST_F(CameraEffectTest, OnAnInactiveNodeTheFadeIsSkippedButCompletes) {
    effect->node().setActive(false);
    effect->FadeIn(0.5, done);
    // No frame has run: the completion comes within the call and the cutoff goes straight to its
    // end value.
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(effect->cutoff(), 1);
}

}  // namespace
}  // namespace sl
