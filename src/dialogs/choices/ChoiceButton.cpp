/*
 * Carries a press on a choice through to the jump in the story. The listener added in awake leads
 * to OnClick, which sends a free or bought choice straight to doChoice and a priced one to the
 * paid-action gateway, whose callback ends in the same doChoice. There taken_ is set and never
 * cleared, so a button jumps at most once.
 */
#include "dialogs/choices/ChoiceButton.h"

#include <fmt/format.h>

#include "dialogs/choices/PaidActionGateway.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/richtext/RichTextLabel.h"
#include "story/data/GamePlayerStore.h"
#include "story/interpreter/DialogController.h"

namespace sl {

std::string ChoiceButton::choiceKey(int desID, int choiceID) {
    return fmt::format("row_{}_choice_{}", desID, choiceID);
}

Button* ChoiceButton::pressButton() const {
    return button ? button : node().getComponent<Button>();
}

void ChoiceButton::awake() {
    if (!button) button = node().getComponent<Button>();
    // The button may outlive this component; the listener then does nothing.
    std::weak_ptr<bool> alive = alive_;
    if (button)
        button->onClick.add([this, alive] {
            if (!alive.expired()) onPressed();
        });
    refreshPriceLabel();
}

void ChoiceButton::setRequiredGem(int gem) {
    requiredGem_ = gem;
    refreshPriceLabel();
}

void ChoiceButton::setPaidedChoice(bool paid) {
    paidedChoice_ = paid;
    refreshPriceLabel();
}

void ChoiceButton::refreshPriceLabel() {
    if (!gemLabel) return;
    gemLabel->setText(paidedChoice_ ? std::string("0") : fmt::format("{}", requiredGem_));
}

void ChoiceButton::setClickable(bool on) {
    if (Button* b = pressButton()) b->setInteractable(on);
}

bool ChoiceButton::clickable() const {
    Button* b = pressButton();
    return b && b->isInteractable();
}

void ChoiceButton::OnClick() {
    if (taken_) return;
    // A price below 1 counts as free. A price of 5 goes to the gateway while unbought and straight
    // to doChoice once paidedChoice_ is set.
    if (requiredGem_ < 1 || paidedChoice_)
        doChoice();
    else
        doPayGem();
}

void ChoiceButton::doPayGem() {
    PaidActionRequest request{ChoiceBookID, ChoiceChapterID, APIActionType, APIActionContent,
                              requiredGem_};
    // The gateway may answer after this button is gone (a later row destroyed it).
    std::weak_ptr<bool> alive = alive_;
    engine().service<PaidActions>().gateway().doPayGem(request, [this, alive] {
        if (!alive.expired()) doChoice();
    });
}

void ChoiceButton::doChoice() {
    // Tested again because a gateway answer arrives here without passing OnClick. The flag is set
    // before any callback runs, so a nested call returns at once.
    if (taken_) return;
    taken_ = true;
    logInfo("Analytics event \"{}\": {} = b{}_c{}_{}", choiceAnalyticsEvent, APIActionType,
            ChoiceBookID, ChoiceChapterID, APIActionContent);
    // Stored before the jump, so the next row can already depend on the value; an empty key stores
    // nothing.
    if (!DependentKey.empty())
        GamePlayerStore::savePlayerData(DependentKey, DependentValue, ChoiceBookID,
                                        ChoiceChapterID);
    if (onChoiceTaken) onChoiceTaken(*this);
    DialogController* controller = DialogController::Instance();
    if (!controller) return;
    controller->GoToActionByIndex(controller->GetActionIndexbyDesID(NextDesID));
}

}  // namespace sl
