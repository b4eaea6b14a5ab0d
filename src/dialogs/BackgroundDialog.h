#pragma once
// Shows nothing: the row shows only its background, camera move or scene effect, and waits
// for a tap (from 1.5 seconds on) or its timer.
#include "dialogs/TapDialog.h"

namespace sl {

class BackgroundDialog : public TapDialog {
  public:
    static constexpr double tapDelay = 1.5;

    void DoDialogAction(const DialogActionType& dialogAction) override;
    void HideDialog() override { setIsActive(false); }
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

  protected:
    void awake() override;
};

}  // namespace sl
