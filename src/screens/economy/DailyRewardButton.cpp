/*
 * Keeps the gift box in step with DailyReward by polling it every frame and comparing the answer
 * with buttonStatus, the one seen last. start has to supply dailyReward before update does
 * anything, unless it was assigned earlier. Taps go through GiftBoxClick, which picks one of two
 * replaceable actions.
 */
#include "screens/economy/DailyRewardButton.h"

#include <string>

#include "monetization/DailyReward.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"
#include "screens/ScreenNodes.h"
#include "screens/ToastText.h"
#include "state/GameData.h"

namespace sl {

void DailyRewardButton::awake() {
    if (!getRewardButton) getRewardButton = node().getComponent<Button>();
    if (!buttonImage) buttonImage = node().getComponent<Image>();
    if (!timerText)
        if (Node* timer = node().find("timerText")) timerText = timer->getComponent<RichTextLabel>();
    if (getRewardButton) getRewardButton->onClick.add([this] { GiftBoxClick(); });
    // Actions assigned before awake are kept; these are only defaults.
    if (!ObtainableClick) ObtainableClick = [this] { OpenAdsComfirmPopup(); };
    if (!UnobtainableClick)
        UnobtainableClick = [this] {
            // The wait is read from the label at the moment of the tap, so the toast matches what
            // the box shows.
            if (ToastText* toast = ToastText::Instance())
                toast->ShowText(localized("daily_gift_wait") + " " + (timerText ? timerText->text() : ""));
        };
}

void DailyRewardButton::start() {
    if (!dailyReward) dailyReward = &DailyReward::Instance();
    // Recorded here so that the first update sees no change and leaves the intro look in place.
    buttonStatus = dailyReward->RewardObtainable;
    if (buttonStatus) {
        if (timerText) timerText->setText("");
        setGreyedOut(false);
        play("present_intro");
    } else {
        setGreyedOut(true);
        play("present_unavailable");
    }
}

void DailyRewardButton::update() {
    if (!dailyReward) return;
    node().setActive(true);
    GameData* data = GameData::getInstance();
    // HeartCheck 0 switches this off. With 5, a player holding 5 or more keys gets a blank timer,
    // and the look and buttonStatus stay frozen until the count drops to 4.
    if (data && HeartCheck >= 1 && data->getUserKey() >= HeartCheck) {
        if (timerText) timerText->setText("");
        return;
    }
    const bool obtainable = dailyReward->RewardObtainable;
    if (obtainable) {
        if (timerText) timerText->setText("");
        setGreyedOut(false);
        // Plays only on the change from unavailable to available; otherwise it would replace
        // "present_intro" on the next frame.
        if (!buttonStatus) play("present_available");
    } else {
        play("present_unavailable");
        setGreyedOut(true);
        if (timerText) {
            // No countdown runs before the server named a refresh time.
            const int32_t left = dailyReward->Countdown;
            const std::string text = left == DailyReward::noCountdown ? "" : DailyReward::countdownText(left);
            if (timerText->text() != text) timerText->setText(text);
        }
    }
    // Stored last, since the test above needs the previous frame's value.
    buttonStatus = obtainable;
}

void DailyRewardButton::GiftBoxClick() {
    // Asks DailyReward directly instead of trusting buttonStatus, which may be a frame old or
    // frozen. Without a DailyReward the tap counts as unavailable.
    const bool obtainable = dailyReward && dailyReward->RewardObtainable;
    const auto& action = obtainable ? ObtainableClick : UnobtainableClick;
    if (action) action();
}

void DailyRewardButton::OpenAdsComfirmPopup() {
    if (dailyReward) dailyReward->OpenAdsComfirmPopup();
}

void DailyRewardButton::GetReward() {
    if (dailyReward) dailyReward->GetDailyReward();
}

// The gift box wobbles as it lights up; the other looks are still.
void DailyRewardButton::play(const char* state) {
    // Compares the characters, not the pointers, and makes the call from update every frame
    // harmless. Only the pointer is stored, so callers must pass literals or other lasting text.
    if (std::string_view(state_) == state) return;
    state_ = state;
    if (std::string_view(state) != "present_unavailable")
        engine().service<TweenManager>().punchScale(node(), {0.15f, 0.15f}, 0.6, 4, 0.5f);
}

void DailyRewardButton::setGreyedOut(bool grey) {
    if (!buttonImage) return;
    // Darkens all three channels to 0.45 and leaves alpha at 1, so the box dims without turning
    // transparent.
    const float v = grey ? greyedOut : 1.f;
    buttonImage->setColor({v, v, v, 1});
}

}  // namespace sl
