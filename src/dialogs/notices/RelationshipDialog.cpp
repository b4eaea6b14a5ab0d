/*
 * Slides a banner in over the story without stopping it: the row hands over to the next action
 * straight away, and a timed routine hides the banner later. A row that arrives while the banner
 * is up first slides it out and swaps the text when it is off screen. The movement tweens share
 * one target and pendingHide_ holds the one live timer, so each new step cancels its predecessor.
 */
#include "dialogs/notices/RelationshipDialog.h"

#include "dialogs/RowResources.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/DialogController.h"
#include "text/markup/PlayerName.h"

namespace sl {

void RelationshipDialog::awake() {
    if (MessageBoxRect) MessageBoxRect->setActive(false);
}

void RelationshipDialog::DoDialogAction(const DialogActionType& row) {
    DialogController* controller = DialogController::instanceOrNull();
    if (controller) controller->restorePreviousDialog();
    // The banner's label is plain: the player's name goes in here, or the placeholder shows.
    std::string text = substitutePlayerName(row.content);
    if (IsActive() && MessageBoxRect) {
        auto& tweens = engine().service<TweenManager>();
        tweens.kill(MessageBoxRect);
        // The text travels by value in the callback, since the row may be gone by the time the
        // slide ends.
        tweens.moveLocalY(*MessageBoxRect, hiddenY, animationDuration)
            .setEase(Ease::outCubic)
            .setSnapping()
            .onComplete([this, text] { showText(text); });
    } else {
        showText(text);
        setIsActive(true);
    }
    // Without this the earlier row's timer would go on and cut the new banner short.
    if (pendingHide_.valid()) stopRoutine(pendingHide_);
    // Time counts from the row's arrival, so when a banner is replaced its slide-out uses up part
    // of showDuration.
    pendingHide_ = startRoutine(hideAfter(showDuration));
    // Last: the next row may be entered from here.
    if (controller) controller->NextAction();
}

void RelationshipDialog::showText(const std::string& text) {
    if (!MessageBoxRect) return;
    if (MessageText) MessageText->setText(text);
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(MessageBoxRect);
    MessageBoxRect->setActive(true);
    // Starts from the hidden position every time, so the banner slides in fully wherever an
    // interrupted tween left it.
    MessageBoxRect->setLocalPosition({0, hiddenY});
    tweens.moveLocalY(*MessageBoxRect, 0, animationDuration).setEase(Ease::outCubic).setSnapping();
}

Routine RelationshipDialog::hideAfter(double seconds) {
    co_await Seconds{seconds};
    // The routine is about to finish, so its handle is cleared first and a later row won't try to
    // stop it.
    pendingHide_ = {};
    HideDialog();
}

void RelationshipDialog::HideDialog() {
    if (!IsActive()) return;
    // Marked inactive before the slide ends, so a row arriving meanwhile takes the direct path and
    // showText cancels the slide-out.
    setIsActive(false);
    if (!MessageBoxRect) return;
    Node* banner = MessageBoxRect;
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(banner);
    tweens.moveLocalY(*banner, hiddenY, animationDuration)
        .setEase(Ease::outCubic)
        .setSnapping()
        .onComplete([banner] { banner->setActive(false); });
}

std::vector<ChapterResource> RelationshipDialog::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return backgroundResources(rows);
}

}  // namespace sl
