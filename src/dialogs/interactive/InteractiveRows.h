#pragma once
// Both presenters of `interactive_dialog` rows in one scene: a row whose choices name pictures
// (`choice_obj_id` above 0) is an illustrated CG choice, any other row places hotspots on the
// background. Registered for the type; hands each row to the presenter it is for.
#include "dialogs/DialogRouter.h"
#include "story/interpreter/Dialog.h"

namespace sl {

class CGInteractiveDialog;
class InteractiveDialog;

class InteractiveRows : public Dialog, public DialogRouter {
  public:
    InteractiveDialog* hotspots = nullptr;
    CGInteractiveDialog* pictures = nullptr;

    static bool isPictureRow(const DialogActionType& row);
    // The presenter of a row (null when the scene lacks it).
    Dialog* presenterFor(const DialogActionType& row) const;
    bool routesTo(const Dialog& presenter) const override;
    Dialog* presenterShown() const override { return shown_; }

    void DoDialogAction(const DialogActionType& row) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

  private:
    Dialog* shown_ = nullptr;
};

}  // namespace sl
