/*
 * Passes a press on the button to whichever dialog is active at that moment, if that dialog takes
 * taps.
 */
#include "dialogs/DialogTapArea.h"

#include "dialogs/TapDialog.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "story/interpreter/DialogController.h"

namespace sl {

void DialogTapArea::awake() {
    if (!button) button = node().getComponent<Button>();
    // The button may outlive this component; the listener then does nothing.
    std::weak_ptr<bool> alive = alive_;
    if (button)
        button->onClick.add([this, alive] {
            if (!alive.expired()) OnClick();
        });
}

void DialogTapArea::OnClick() {
    DialogController* controller = DialogController::instanceOrNull();
    Dialog* active = controller ? controller->ActiveDialog() : nullptr;
    // The cast gives null when there is no active dialog or it is not a DialogTapTarget, and the
    // press is then dropped.
    if (auto* target = dynamic_cast<DialogTapTarget*>(active)) target->OnClick();
}

}  // namespace sl
