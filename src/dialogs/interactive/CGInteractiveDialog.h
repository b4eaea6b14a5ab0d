#pragma once
// An illustrated choice on the screen layer: the row's text and up to five picture buttons in
// the fixed arrangements of the image choice (more, or those that ask for it, at their own
// positions). The pictures are made as the image choice makes them; a press takes the choice.
#include <memory>
#include <string_view>
#include <vector>

#include "dialogs/PresenterSteps.h"
#include "dialogs/imagechoice/PictureChoiceMaker.h"
#include "story/autoplay/ChoiceSource.h"
#include "story/interpreter/Dialog.h"

namespace sl {

class ImageChoiceButton;
class MessageBoxText;

class CGInteractiveDialog : public Dialog, public IChoiceButtonSource {
  public:
    static constexpr std::string_view imageChoiceAPIActionType = "image_choice";

    // --- scene settings ---
    MessageBoxText* contentText = nullptr;
    double animationDuration = 0.4;
    Vec2 buttonScale{0.7f, 0.7f};
    PictureChoiceLayout layout;
    PictureChoiceMaker pictures;

    // --- the presenter contract ---
    void DoDialogAction(const DialogActionType& row) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

    void hideElement();
    const std::vector<ImageChoiceButton*>& onScreenChoiceButton() const {
        return onScreenChoiceButton_;
    }
    IPressableChoice* GetOnScreenChoiceButton(int index) override;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    void removeButtons();

    std::vector<ImageChoiceButton*> onScreenChoiceButton_;
};

}  // namespace sl
