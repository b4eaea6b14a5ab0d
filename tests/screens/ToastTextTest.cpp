// Toasts: shown at once, hidden 2.5 s later, the wait restarted by a new message.
#include <gtest/gtest.h>

#include "content/LocalizationManager.h"
#include "screens/ToastText.h"
#include "support/ScreenStage.h"

namespace sl {
namespace {

// Reads the toast by its two visible signs, the label's alpha and the background's x scale; both
// are 0 when hidden and 1 when open.
class Toast : public ::testing::Test {
  protected:
    float textAlpha() { return toast().label->color().a; }
    float openness() { return toast().bgTransform->localScale().x; }
    ToastText& toast() { return *ToastText::Instance(); }

    testing::ScreenStage stage;
};

TEST_F(Toast, StartsHiddenOpensAtOnceAndHidesTwoAndAHalfSecondsLater) {
    ASSERT_TRUE(ToastText::Instance());
    EXPECT_FLOAT_EQ(textAlpha(), 0);
    EXPECT_FLOAT_EQ(openness(), 0);
    toast().ShowText("Payment Success!");
    stage.seconds(0.3);
    EXPECT_FLOAT_EQ(textAlpha(), 1);
    EXPECT_FLOAT_EQ(openness(), 1);
    stage.shot("screens/toast");
    // 0.3 + 2.3 = 2.6 s after the message, so the hiding must be complete within 0.1 s of the 2.5
    // s mark.
    stage.seconds(2.3);
    EXPECT_FLOAT_EQ(textAlpha(), 0);
    EXPECT_FLOAT_EQ(openness(), 0);
}

TEST_F(Toast, ASecondMessageRestartsTheWait) {
    toast().ShowText("first");
    stage.seconds(2.0);
    toast().ShowText("second");
    // 4.0 s after the first message: a wait still counted from it would have hidden the toast at
    // 2.5 s.
    stage.seconds(2.0);
    EXPECT_FLOAT_EQ(textAlpha(), 1) << "2.5 s from the second message, not the first";
    EXPECT_EQ(toast().label->text(), "second");
    stage.seconds(0.8);
    EXPECT_FLOAT_EQ(textAlpha(), 0);
}

TEST_F(Toast, AMissingKeyShowsNothing) {
    LocalizationManager::Instance().initLocalizationData();
    toast().ShowText_Localizated("no_such_key_anywhere");
    stage.seconds(0.3);
    EXPECT_FLOAT_EQ(textAlpha(), 0);
    // A known key shows that the table is loaded, so the silence above came from the key.
    toast().ShowText_Localizated("common_yesBtn");
    stage.seconds(0.3);
    EXPECT_EQ(toast().label->text(), "Yes");
}

}  // namespace
}  // namespace sl
