#pragma once
// The reset popup: start the whole book again, or only the current chapter, each for the
// chapter price in keys (the home controller charges them). Resetting the chapter is offered
// only while the book's current chapter is released.
//
// Node layout (relative paths): "resetBookButton", "resetChapterButton" (with its own alpha
// group), "closeButton", labels "title", "message" and each button's "Text".
#include "screens/system/PopupDialog.h"

namespace sl {

class AlphaGroup;
class Button;

class ResetProgressDialog : public PopupDialog {
  public:
    static constexpr std::string_view typeName = "ResetProgressDialog";
    static constexpr float dimmedAlpha = 0.6f;

    AlphaGroup* ResetChapterButtonCanvasGroup = nullptr;

    std::string_view popupType() const override { return typeName; }
    void OpenPopup() override;
    void ClosePopup() override;

  protected:
    void awake() override;
};

}  // namespace sl
