/*
 * Chooses one of two presenters for each row and forwards the call, remembering the choice in
 * shown_ so that a later row or HideDialog closes the right one. Resource requests are split by
 * the same isPictureRow test, so each presenter is asked only about rows it would show.
 */
#include "dialogs/interactive/InteractiveRows.h"

#include <algorithm>

#include "dialogs/interactive/CGInteractiveDialog.h"
#include "dialogs/interactive/InteractiveDialog.h"

namespace sl {

// The emptiness check matters because all_of is true for an empty range. Every choice must name a
// picture: ids 3 and 0 together make a hotspot row.
bool InteractiveRows::isPictureRow(const DialogActionType& row) {
    return !row.image_choice.empty() &&
           std::all_of(row.image_choice.begin(), row.image_choice.end(),
                       [](const ImageChoice& c) { return c.choice_obj_id > 0; });
}

bool InteractiveRows::routesTo(const Dialog& presenter) const {
    return &presenter == hotspots || &presenter == pictures;
}

Dialog* InteractiveRows::presenterFor(const DialogActionType& row) const {
    if (isPictureRow(row)) return pictures;
    return hotspots;
}

void InteractiveRows::DoDialogAction(const DialogActionType& row) {
    Dialog* next = presenterFor(row);
    // The old presenter is closed only on a switch; when the same one serves two rows in a row,
    // its own DoDialogAction handles the changeover.
    if (shown_ && shown_ != next) shown_->HideDialog();
    shown_ = next;
    setIsActive(next != nullptr);
    if (next) next->DoDialogAction(row);
}

void InteractiveRows::HideDialog() {
    if (shown_) shown_->HideDialog();
    shown_ = nullptr;
    setIsActive(false);
}

std::vector<ChapterResource> InteractiveRows::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    std::vector<ActionList> hotspotRows, pictureRows;
    for (const ActionList& row : rows) {
        // A row without a line counts as a hotspot row, so it is still passed on when that
        // presenter exists.
        const DialogActionType* line = row.action.line();
        if (line && isPictureRow(*line))
            pictureRows.push_back(row);
        else
            hotspotRows.push_back(row);
    }
    std::vector<ChapterResource> needed;
    if (hotspots) needed = hotspots->GetRequiredResource(hotspotRows);
    if (pictures)
        for (ChapterResource& r : pictures->GetRequiredResource(pictureRows))
            needed.push_back(std::move(r));
    return needed;
}

}  // namespace sl
