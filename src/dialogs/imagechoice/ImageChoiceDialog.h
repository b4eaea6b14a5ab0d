#pragma once
// The image choice presenter: a dimmed backdrop, a question, and up to five pictures in fixed
// arrangements (more stand at their own positions). A picture is a ready-made template or,
// for dress-up decisions, the player's own character wearing the candidate face, hair or
// outfit. Tapping selects a picture (the others dim); the submit button, with a price badge
// for paid pictures, takes it through the common choice logic.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "dialogs/PresenterSteps.h"
#include "dialogs/imagechoice/PictureChoiceMaker.h"
#include "story/autoplay/ChoiceSource.h"
#include "story/interpreter/Dialog.h"

namespace sl {

class AlphaGroup;
class Button;
class ImageChoiceButton;
class MessageBoxText;
class Node;
class RichTextLabel;
class TweenManager;

class ImageChoiceDialog : public Dialog, public IChoiceButtonSource {
  public:
    static constexpr std::string_view prefabPrefix_PlayerCharacter =
        PictureChoiceMaker::prefabPrefix_PlayerCharacter;
    static constexpr std::string_view prefabPrefix_NPCCharacter = "char_";
    static constexpr std::string_view imageChoiceAPIActionType = "image_choice";

    // --- scene settings ---
    AlphaGroup* dialogBackground = nullptr;
    Button* submitButton = nullptr;
    AlphaGroup* gemChoiceSubmitCanvas = nullptr;
    RichTextLabel* gemLabel = nullptr;
    MessageBoxText* contentText = nullptr;
    double animationDuration = 0.4;
    Vec2 buttonScale{0.7f, 0.7f};
    PictureChoiceLayout layout;
    PictureChoiceMaker pictures;

    // --- the presenter contract ---
    void DoDialogAction(const DialogActionType& line) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

    void SelectButton(ImageChoiceButton& button);
    void ConfirmChoice();

    const std::vector<ImageChoiceButton*>& onScreenChoiceButton() const {
        return onScreenChoiceButton_;
    }
    ImageChoiceButton* selectedButton() const { return selectedButton_; }
    // Selecting and confirming, as the player would.
    IPressableChoice* GetOnScreenChoiceButton(int index) override;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    // The automatic chooser's press: select, then confirm.
    class Press : public IPressableChoice {
      public:
        Press(ImageChoiceDialog& dialog, ImageChoiceButton& button)
            : dialog_(dialog), button_(button) {}
        bool IsClickable() const override;
        void OnClick() override;

      private:
        ImageChoiceDialog& dialog_;
        ImageChoiceButton& button_;
    };

    TweenManager& tweens() const;
    void removePictures();
    void hideSubmit();
    void showPrice(ImageChoiceButton& button, bool wasPaid);

    std::vector<ImageChoiceButton*> onScreenChoiceButton_;
    std::vector<std::unique_ptr<Press>> presses_;
    ImageChoiceButton* selectedButton_ = nullptr;
};

}  // namespace sl
