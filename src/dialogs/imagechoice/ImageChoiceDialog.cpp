/*
 * Runs a choice in two steps: a press on a picture only selects it, and the submit button takes
 * it. DoDialogAction clears the former row, builds and places the new pictures, and lets them grow
 * in unclickable until they stand. SelectButton and ConfirmChoice share selectedButton_, which
 * decides whether the submit button is shown and how the price badge changes. The automatic
 * chooser goes through the same two methods by way of a Press for each picture.
 */
#include "dialogs/imagechoice/ImageChoiceDialog.h"

#include <fmt/format.h>

#include "dialogs/imagechoice/ImageChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/DialogController.h"
#include "text/markup/MessageBoxText.h"

namespace sl {
namespace {

constexpr double badgeFade = 0.2;

bool isPaid(const ImageChoiceButton& button) {
    return button.RequiredGem() >= 1;
}

}  // namespace

bool ImageChoiceDialog::Press::IsClickable() const {
    return button_.IsClickable();
}

// Both steps run in one call, so ConfirmChoice finds the selection just made and does not wait for
// the submit button to finish growing.
void ImageChoiceDialog::Press::OnClick() {
    dialog_.SelectButton(button_);
    dialog_.ConfirmChoice();
}

TweenManager& ImageChoiceDialog::tweens() const {
    return engine().service<TweenManager>();
}

void ImageChoiceDialog::awake() {
    if (dialogBackground) dialogBackground->node().setActive(false);
    if (submitButton) {
        submitButton->node().setActive(false);
        submitButton->onClick.add([this] { ConfirmChoice(); });
    }
    if (contentText) contentText->HideText();
}

// Only the references are dropped here; no tween is started on the pictures, unlike in
// removePictures.
void ImageChoiceDialog::onDestroy() {
    onScreenChoiceButton_.clear();
    presses_.clear();
    selectedButton_ = nullptr;
}

void ImageChoiceDialog::DoDialogAction(const DialogActionType& line) {
    PresenterSteps::hidePreviousDialog(*this);
    // IsActive is still the state left by the former row, so this test has to come before
    // setIsActive(true) below. When one image choice follows another, the backdrop stays up
    // instead of fading in again.
    if (!IsActive() && dialogBackground) {
        dialogBackground->node().setActive(true);
        dialogBackground->setAlpha(0);
        fade(tweens(), *dialogBackground, 1, animationDuration);
    }
    if (contentText) contentText->ShowText(line.content);
    removePictures();
    // The selection belongs to a picture that is now shrinking towards its destruction, so it must
    // be cleared before a new row can be selected from.
    if (selectedButton_) hideSubmit();

    int count = static_cast<int>(line.image_choice.size());
    std::vector<int> listPlace;  // each picture's place in the line's list, for its delay
    for (int i = 0; i < count; ++i) {
        const ImageChoice& choice = line.image_choice[i];
        ImageChoiceButton* picture = pictures.make(node(), line, choice, "ImageChoiceDialog");
        if (!picture) continue;
        PresenterSteps::fillPictureChoice(*picture, choice, imageChoiceAPIActionType);
        pictures.addPriceTag(*picture);
        // With onSelect set, a press selects the picture instead of taking the choice at once.
        picture->onSelect = [this](ImageChoiceButton& b) { SelectButton(b); };
        onScreenChoiceButton_.push_back(picture);
        presses_.push_back(std::make_unique<Press>(*this, *picture));
        tweens().kill(&picture->node());
        picture->setClickable(false);
        // Uses the full count and the place in the line's list, so a picture that could not be
        // made leaves its place open and the others keep theirs.
        picture->node().setLocalPosition(layout.place(count, i, choice, false));
        listPlace.push_back(i);
    }
    growPicturesIn(tweens(), onScreenChoiceButton_, listPlace, buttonScale, animationDuration);
    if (contentText) PresenterSteps::growIn(tweens(), contentText->node(), {1, 1}, animationDuration, 0);
    setIsActive(true);
    if (onScreenChoiceButton_.empty()) {
        // Nothing to choose from would leave the player stuck on the backdrop.
        logError("ImageChoiceDialog: no picture of des_id {} can be shown; the row goes on",
                 DialogController::instanceOrNull()
                     ? DialogController::instanceOrNull()->GetCurrectDesID()
                     : 0);
        // Called after setIsActive(true), so that a HideDialog reached from here does not return
        // early and leave the backdrop up.
        if (DialogController* controller = DialogController::instanceOrNull())
            controller->NextAction();
    }
}

// Clicks are switched off first because the pictures remain visible while they shrink. Clearing
// presses_ destroys the Press objects, so a pointer from GetOnScreenChoiceButton must not be kept
// past this call.
void ImageChoiceDialog::removePictures() {
    for (ImageChoiceButton* picture : onScreenChoiceButton_) {
        picture->setClickable(false);
        PresenterSteps::shrinkAndDestroy(tweens(), picture->node(), animationDuration);
    }
    onScreenChoiceButton_.clear();
    presses_.clear();
}

// Clears the selection even without a submit button. The button stops reacting at once, but its
// node is switched off only when the shrink ends; SelectButton relies on being able to interrupt
// that.
void ImageChoiceDialog::hideSubmit() {
    selectedButton_ = nullptr;
    if (!submitButton) return;
    Node& submit = submitButton->node();
    submitButton->setInteractable(false);
    tweens().kill(&submit);
    tweens().scale(submit, Vec2{0, 0}, animationDuration).setEase(Ease::outExpo).onComplete(
        [&submit] { submit.setActive(false); });
}

void ImageChoiceDialog::SelectButton(ImageChoiceButton& button) {
    // No selection means the submit button is gone or still shrinking away (a refused
    // purchase, then a quick new pick): it grows back either way.
    if (submitButton && (!selectedButton_ || !submitButton->node().activeSelf())) {
        Node& submit = submitButton->node();
        submit.setActive(true);
        submitButton->setInteractable(false);
        // Ends a shrink that may still be running from hideSubmit, which would work against the
        // growth.
        tweens().kill(&submit);
        Button* b = submitButton;
        PresenterSteps::growIn(tweens(), submit, {1, 1}, animationDuration, 0,
                               [b] { b->setInteractable(true); });
    }
    if (&button == selectedButton_) return;
    for (ImageChoiceButton* other : onScreenChoiceButton_)
        if (other != &button) other->Dim();
    button.Highlight();
    // Must run before selectedButton_ is replaced, since the former selection tells whether the
    // badge was showing. Without a former selection it counts as not paid, and the badge fades in
    // from 0.
    showPrice(button, selectedButton_ && isPaid(*selectedButton_));
    selectedButton_ = &button;
}

// The badge fades only when the selection crosses between free and paid: free to paid fades in,
// paid to free fades out. Paid to paid stays at alpha 1 with a new number, and free to free stays
// at 0.
void ImageChoiceDialog::showPrice(ImageChoiceButton& button, bool wasPaid) {
    if (!gemChoiceSubmitCanvas) return;
    AlphaGroup& badge = *gemChoiceSubmitCanvas;
    tweens().kill(&badge);
    if (!isPaid(button)) {
        if (wasPaid) {
            badge.setAlpha(1);
            fade(tweens(), badge, 0, badgeFade);
        } else {
            badge.setAlpha(0);
        }
        return;
    }
    if (gemLabel)
        gemLabel->setText(button.PaidedChoice() ? std::string("0")
                                                : fmt::format("{}", button.RequiredGem()));
    if (!wasPaid) {
        badge.setAlpha(0);
        fade(tweens(), badge, 1, badgeFade);
    } else {
        badge.setAlpha(1);
    }
}

void ImageChoiceDialog::ConfirmChoice() {
    if (!selectedButton_) return;
    // Kept in a local because hideSubmit sets selectedButton_ to null. OnClick is called directly;
    // going through press() would only select the picture again.
    ImageChoiceButton* chosen = selectedButton_;
    hideSubmit();
    chosen->OnClick();
}

// The fade and the two shrinks run on after this returns, and their callbacks switch the nodes off
// at the end. The dialog itself counts as inactive at once, so a second call does nothing.
void ImageChoiceDialog::HideDialog() {
    if (!IsActive()) return;
    if (dialogBackground) {
        AlphaGroup* backdrop = dialogBackground;
        tweens().kill(backdrop);
        fade(tweens(), *backdrop, 0, animationDuration).onComplete([backdrop] {
            backdrop->node().setActive(false);
        });
    }
    if (contentText) {
        MessageBoxText* text = contentText;
        tweens().kill(&text->node());
        tweens().scale(text->node(), Vec2{0, 0}, animationDuration).setEase(Ease::outExpo)
            .onComplete([text] { text->HideText(); });
    }
    removePictures();
    if (selectedButton_) hideSubmit();
    setIsActive(false);
}

// Null past the end is how a caller learns that there are no more pictures; the index counts the
// pictures made, not the places in the line's list.
IPressableChoice* ImageChoiceDialog::GetOnScreenChoiceButton(int index) {
    if (index < 0 || index >= static_cast<int>(presses_.size())) return nullptr;
    return presses_[index].get();
}

std::vector<ChapterResource> ImageChoiceDialog::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return PictureChoiceMaker::requiredResources(rows);
}

}  // namespace sl
