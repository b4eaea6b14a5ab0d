#include "app/game/AutoStory.h"

#include "app/gameplay/GamePlayStage.h"
#include "dialogs/notices/CompleteDialog.h"
#include "dialogs/notices/TextfieldDialog.h"
#include "platform/core/Engine.h"
#include "screens/economy/RewardDialogHandler.h"
#include "story/autoplay/AutoChoice.h"
#include "story/autoplay/AutoClicker.h"
#include "story/interpreter/DialogController.h"

namespace sl {

void AutoStory::start() {
    GamePlayStage* stage = GamePlayStage::instance();
    if (!stage) return;
    if (stage->autoClicker()) stage->autoClicker()->SetON(true);
    if (stage->autoChoice()) stage->autoChoice()->SetON(true);
}

void AutoStory::update() {
    DialogController* controller = DialogController::instanceOrNull();
    if (answerNameEntry(controller)) return;
    auto* end = controller ? dynamic_cast<CompleteDialog*>(controller->ActiveDialog()) : nullptr;
    RewardDialogHandler* reward = RewardDialogHandler::getInstance();
    const bool rewardWaiting = reward && reward->isShowDialog && !reward->isClaimedReward;
    const void* shown = rewardWaiting ? static_cast<const void*>(reward)
                        : end && end->IsActive() ? static_cast<const void*>(end) : nullptr;
    if (!shown) {
        shownAt_ = -1;
        return;
    }
    const double now = engine().clock().time();
    if (shownAt_ < 0 || shown != waiting_) shownAt_ = now, waiting_ = shown;
    // Each is pressed once: the chapter's end stays up behind the reward dialog.
    const void*& pressed = rewardWaiting ? pressedReward_ : pressedEnd_;
    if (now - shownAt_ < continueAfter || pressed == shown) return;
    pressed = shown;
    if (rewardWaiting) reward->collectRewardBtn();
    else end->nextChapterBtn();
}

// The name entry waits for a submitted name, which neither the clicker nor the chooser gives;
// the dice button's proposal is what a hurried player would take.
bool AutoStory::answerNameEntry(DialogController* controller) {
    auto* entry = controller ? dynamic_cast<TextfieldDialog*>(controller->ActiveDialog()) : nullptr;
    if (!entry || !entry->IsActive()) {
        nameShownAt_ = -1;
        return false;
    }
    const double now = engine().clock().time();
    if (nameShownAt_ < 0) nameShownAt_ = now;
    if (now - nameShownAt_ < continueAfter) return true;
    nameShownAt_ = now;  // a refused name is tried again a second later
    entry->FillWithRandomValue();
    entry->SubmitData();
    return true;
}

}  // namespace sl
