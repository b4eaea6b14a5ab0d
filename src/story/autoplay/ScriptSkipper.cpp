/*
 * Shows the script's row count once at start, follows the current row index in update, and passes
 * typed jumps to the dialog controller.
 */
#include "story/autoplay/ScriptSkipper.h"

#include <string>

#include "platform/richtext/RichTextLabel.h"
#include "story/interpreter/DialogController.h"

namespace sl {

DialogController* ScriptSkipper::controller() const {
    // An assigned controller takes precedence; otherwise the shared one is looked up at each call,
    // so it may appear later.
    return dialogController_ ? dialogController_ : DialogController::instanceOrNull();
}

void ScriptSkipper::start() {
    DialogController* dc = controller();
    if (dc && RowCountLabel_) RowCountLabel_->setText(std::to_string(dc->TotalActionCount()));
}

void ScriptSkipper::update() {
    DialogController* dc = controller();
    // The label is rewritten only when the index differs from the last one shown.
    if (!dc || dc->CurrentActionIndex() == actionListIndex_) return;
    actionListIndex_ = dc->CurrentActionIndex();
    if (CurrentRowLabel_) CurrentRowLabel_->setText(std::to_string(actionListIndex_));
}

void ScriptSkipper::JumpScript(std::string_view id_string) {
    if (DialogController* dc = controller()) dc->GoToActionByIndex(id_string);
}

}  // namespace sl
