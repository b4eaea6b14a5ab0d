#pragma once
// A registry entry that forwards to a presenter of several types (speech, phone chat), so that
// they share one presenter whose bubbles and characters carry on across them.
#include "dialogs/DialogRouter.h"
#include "dialogs/TapDialog.h"

namespace sl {

class ChatDialog : public Dialog, public DialogTapTarget, public DialogRouter {
  public:
    Dialog* chatSystem = nullptr;

    void HideDialog() override;
    void DoDialogAction(const DialogActionType& dialogAction) override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;
    void OnClick() override;
    bool routesTo(const Dialog& presenter) const override { return chatSystem == &presenter; }
    Dialog* presenterShown() const override { return chatSystem; }
};

}  // namespace sl
