/*
 * Shows and hides the end-of-chapter box with paired tweens, and turns its two buttons into calls
 * on the installed ChapterEndActions. The background fades while the box scales, and each is
 * deactivated only when its closing tween completes. Every new tween therefore first kills the one
 * running on the same target, so that a late completion can't undo the newer state.
 */
#include "dialogs/notices/CompleteDialog.h"

#include "dialogs/PresenterSteps.h"
#include "dialogs/RowResources.h"
#include "dialogs/notices/ChapterEndActions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/DialogController.h"
#include "text/markup/MessageBoxText.h"

namespace sl {

ChapterEndActions& CompleteDialog::actions() {
    return engine().service<ChapterEnd>().actions();
}

// Both parts start hidden, whatever state the scene was saved in, until a row shows them.
void CompleteDialog::awake() {
    if (dialogBackground) dialogBackground->node().setActive(false);
    if (messageBox) messageBox->node().setActive(false);
}

void CompleteDialog::DoDialogAction(const DialogActionType& row) {
    PresenterSteps::hidePreviousDialog(*this);
    logInfo("Finished");
    auto& tweens = engine().service<TweenManager>();
    if (dialogBackground) {
        dialogBackground->node().setActive(true);
        dialogBackground->setAlpha(0);
        // A fade-out still running from HideDialog would switch the background off at its end,
        // just after it was shown again.
        tweens.kill(dialogBackground);
        fade(tweens, *dialogBackground, 1, animationDuration);
    }
    if (messageBox) {
        Node& box = messageBox->node();
        AlphaGroup* group = messageBox;
        // The buttons ignore presses until the box has reached full size; the tween's completion
        // turns them back on.
        group->setInteractable(false);
        box.setActive(true);
        box.setLocalScale({0, 0});
        if (titleText) titleText->ShowText(row.title);
        if (contentText) contentText->ShowText(row.content);
        tweens.kill(&box);
        tweens.scale(box, Vec2{1, 1}, animationDuration).setEase(Ease::outCubic).onComplete(
            [group] { group->setInteractable(true); });
    }
    setIsActive(true);
}

void CompleteDialog::shrinkBox() {
    // Makes a repeated call harmless: nextChapterBtn may already have shrunk the box away before
    // HideDialog asks for the same.
    if (!messageBox || !messageBox->node().activeSelf()) return;
    Node& box = messageBox->node();
    messageBox->setInteractable(false);
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(&box);
    tweens.scale(box, Vec2{0, 0}, animationDuration).setEase(Ease::outCubic).onComplete([&box] {
        box.setActive(false);
    });
}

void CompleteDialog::HideDialog() {
    if (!IsActive()) return;
    shrinkBox();
    if (dialogBackground) {
        AlphaGroup* background = dialogBackground;
        auto& tweens = engine().service<TweenManager>();
        tweens.kill(background);
        fade(tweens, *background, 0, animationDuration).onComplete([background] {
            background->node().setActive(false);
        });
    }
    // The dialog counts as inactive at once, while the closing tweens run on; their callbacks hold
    // the nodes rather than the dialog's state.
    setIsActive(false);
}

void CompleteDialog::resetChapterBtn() {
    // The retry callback runs this whole method again, so the connection is checked anew before
    // the chapter restarts.
    if (actions().isConnectingToInternet([this] { resetChapterBtn(); })) actions().ReplayChapter();
}

// The order counts: without an account nothing happens, and the interstitial for a non-paying user
// comes before either way out. A chapter finished before completes with reward 0; a first finish
// goes through the reward dialog. Without a controller, book and chapter are both asked for as 0.
void CompleteDialog::nextChapterBtn() {
    ChapterEndActions& end = actions();
    if (!end.hasAccount()) return;
    if (!end.isPayUser()) end.PlayInterstitial();
    DialogController* controller = DialogController::instanceOrNull();
    int book = controller ? controller->BookID() : 0;
    int chapter = controller ? controller->ChapterID() : 0;
    if (end.completeCount(book, chapter) > 0) {
        end.CompleteChapter(0, false);
        return;
    }
    // Only the box goes; the dimmed background stays up behind the reward dialog.
    shrinkBox();
    end.OpenRewardDialog();
}

std::vector<ChapterResource> CompleteDialog::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return backgroundResources(rows);
}

}  // namespace sl
