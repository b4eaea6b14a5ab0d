/*
 * Shows a question with pictures where one press takes the choice, with no selecting or submitting
 * in between. DoDialogAction removes the former pictures, makes and places the new ones, and hands
 * them to growPicturesIn, which lets them be pressed once they stand. onScreenChoiceButton_ holds
 * the current row's pictures and also serves the automatic chooser. HideDialog shrinks text and
 * pictures away together.
 */
#include "dialogs/interactive/CGInteractiveDialog.h"

#include "dialogs/imagechoice/ImageChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/DialogController.h"
#include "text/markup/MessageBoxText.h"

namespace sl {

void CGInteractiveDialog::awake() {
    if (contentText) contentText->HideText();
}

void CGInteractiveDialog::onDestroy() {
    onScreenChoiceButton_.clear();
}

void CGInteractiveDialog::DoDialogAction(const DialogActionType& row) {
    PresenterSteps::hidePreviousDialog(*this);
    if (contentText) contentText->ShowText(row.content);
    removeButtons();
    // A row without pictures only changes the text, after the former row's pictures were sent
    // away.
    if (row.image_choice.empty()) return;

    auto& tweens = engine().service<TweenManager>();
    int count = static_cast<int>(row.image_choice.size());
    std::vector<int> listPlace;  // each picture's place in the row's list, for its delay
    for (int i = 0; i < count; ++i) {
        const ImageChoice& choice = row.image_choice[i];
        ImageChoiceButton* button = pictures.make(node(), row, choice, "CGInteractiveDialog");
        // Skipped pictures get no entry in either list, so onScreenChoiceButton_ and listPlace
        // stay parallel. With three choices and the second missing, listPlace is {0, 2}, and the
        // last picture keeps its place and its delay.
        if (!button) continue;
        PresenterSteps::fillPictureChoice(*button, choice, imageChoiceAPIActionType);
        pictures.addPriceTag(*button);
        onScreenChoiceButton_.push_back(button);
        Node& n = button->node();
        tweens.kill(&n);
        // onSelect is left unset, so a press takes the choice at once; pressing is held back until
        // growPicturesIn switches it on.
        button->setClickable(false);
        n.setLocalPosition(layout.place(count, i, choice, true));
        listPlace.push_back(i);
    }
    growPicturesIn(tweens, onScreenChoiceButton_, listPlace, buttonScale, animationDuration);
    if (contentText)
        PresenterSteps::growIn(tweens, contentText->node(), {1, 1}, animationDuration, 0);
    setIsActive(true);
    if (onScreenChoiceButton_.empty()) {
        // The row goes on only through a button: without one it would never go on.
        DialogController* controller = DialogController::instanceOrNull();
        logError("CGInteractiveDialog: des_id {} has no picture that can be shown; the row goes on",
                 controller ? controller->GetCurrectDesID() : 0);
        if (controller) controller->NextAction();
    }
}

// The list is emptied at once while the nodes are still shrinking, so the old pictures can no
// longer be reached by index or be pressed.
void CGInteractiveDialog::removeButtons() {
    auto& tweens = engine().service<TweenManager>();
    for (ImageChoiceButton* button : onScreenChoiceButton_) {
        button->setClickable(false);
        PresenterSteps::shrinkAndDestroy(tweens, button->node(), animationDuration);
    }
    onScreenChoiceButton_.clear();
}

void CGInteractiveDialog::hideElement() {
    if (contentText) {
        MessageBoxText* text = contentText;
        auto& tweens = engine().service<TweenManager>();
        tweens.kill(&text->node());
        // The text is hidden only when the shrink ends, so it stays readable on the way out.
        tweens.scale(text->node(), Vec2{0, 0}, animationDuration)
            .setEase(Ease::outExpo)
            .onComplete([text] { text->HideText(); });
    }
    removeButtons();
}

void CGInteractiveDialog::HideDialog() {
    // Keeps a repeated call from starting the shrink again.
    if (!IsActive()) return;
    hideElement();
    setIsActive(false);
}

IPressableChoice* CGInteractiveDialog::GetOnScreenChoiceButton(int index) {
    if (index < 0 || index >= static_cast<int>(onScreenChoiceButton_.size())) return nullptr;
    // The button itself is handed out, since here its OnClick is the whole choice.
    return onScreenChoiceButton_[static_cast<std::size_t>(index)];
}

// The rows' pictures as the image choice needs them, and their backgrounds.
std::vector<ChapterResource> CGInteractiveDialog::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return PictureChoiceMaker::requiredResources(rows);
}

}  // namespace sl
