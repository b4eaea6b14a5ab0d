#pragma once
// Narration: one fixed box without characters that grows in when narration starts, shows
// each new text in place, and shrinks away when another presenter takes over.
#include "dialogs/TapDialog.h"

namespace sl {

class GenericMessageBox;

class AsideDialog : public TapDialog {
  public:
    GenericMessageBox* MessageBox = nullptr;
    float animationDuration = 0.3f;

    void DoDialogAction(const DialogActionType& dialogAction) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

  protected:
    void awake() override;

  private:
    void show(const DialogActionType& line);

    std::uint64_t lineSerial_ = 0;
};

}  // namespace sl
