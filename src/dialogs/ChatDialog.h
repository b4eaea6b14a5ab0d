#pragma once
// A registry entry that forwards to the speech presenter, so that several dialog types share
// one ChatDialogSystem (its bubbles and characters carry on across them).
#include "dialogs/TapDialog.h"

namespace sl {

class ChatDialog : public Dialog, public DialogTapTarget {
  public:
    Dialog* chatSystem = nullptr;

    void HideDialog() override;
    void DoDialogAction(const DialogActionType& dialogAction) override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;
    void OnClick() override;
};

}  // namespace sl
