/*
 * Passes calls on to chatSystem and does nothing when it is null. Taps need the cast because
 * chatSystem is held as a Dialog, which has no tap handler of its own here.
 */
#include "dialogs/ChatDialog.h"

namespace sl {

void ChatDialog::HideDialog() {
    if (chatSystem) chatSystem->HideDialog();
}

void ChatDialog::DoDialogAction(const DialogActionType& dialogAction) {
    if (chatSystem) chatSystem->DoDialogAction(dialogAction);
}

std::vector<ChapterResource> ChatDialog::GetRequiredResource(const std::vector<ActionList>& rows) {
    return chatSystem ? chatSystem->GetRequiredResource(rows) : std::vector<ChapterResource>{};
}

void ChatDialog::OnClick() {
    if (auto* target = dynamic_cast<DialogTapTarget*>(chatSystem)) target->OnClick();
}

}  // namespace sl
