/*
 * Takes over from the previous presenter and opens taps after a fixed delay, as there is no text
 * reveal to wait for.
 */
#include "dialogs/BackgroundDialog.h"

#include "dialogs/RowResources.h"
#include "story/interpreter/DialogController.h"

namespace sl {

void BackgroundDialog::awake() {
    DisableTap();
    setIsActive(false);
}

void BackgroundDialog::DoDialogAction(const DialogActionType& line) {
    // The tap and timer of the preceding row are cleared first, so neither carries over into this
    // one.
    DisableTap();
    stopLineTimer();
    DialogController* controller = DialogController::instanceOrNull();
    Dialog* previous = controller ? controller->PreviousDialog() : nullptr;
    if (previous && previous != this) previous->HideDialog();
    setIsActive(true);
    EnableTap(tapDelay);
    startLineTimer(line.timer);
}

std::vector<ChapterResource> BackgroundDialog::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return backgroundResources(rows);
}

}  // namespace sl
