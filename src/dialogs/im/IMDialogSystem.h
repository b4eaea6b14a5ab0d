#pragma once
// The phone-chat presenter: each row adds a bubble that slides in from its side while every
// earlier bubble moves up one step; bubbles pushed past the top go back to the pool, and when
// the pool has none left the oldest bubble is taken off the screen for the new one. A row may
// carry text choices (buttons under the chat) and may advance by itself after its timer.
// Left rows without a sender are the player's own, labelled with the stored name.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/TapDialog.h"
#include "dialogs/choices/TextChoiceTemplates.h"
#include "platform/core/Math.h"
#include "story/autoplay/ChoiceSource.h"

namespace sl {

class AlphaGroup;
class MessageBox;
class MessageBoxPool;
class Node;
class TextChoiceButton;
class TweenManager;

class IMDialogSystem : public TapDialog, public IChoiceButtonSource {
  public:
    static constexpr std::string_view textChoiceAPIActionType = "text_choice";

    // --- scene settings ---
    Node* MessageBoxHolderTrasnform_Left = nullptr;
    Node* MessageBoxHolderTrasnform_Right = nullptr;
    Vec2 animateStartPosition_Left{-800, 0};
    Vec2 animateStartPosition_Right{800, 0};
    Node* TextButtonParentTransform = nullptr;
    float animationLength = 0.3f;
    float textChoiceAnimationLength = 0.25f;
    // Distance between the tops of two stacked choice buttons.
    float textChoiceSpacing = 140;
    // How far each new row pushes the bubbles up at least, and the height past which they are
    // recycled. A bubble taller than the step is pushed further, so that its tail clears the
    // next sender's name plate by `bubbleGap` (the plate's height and some air).
    float pushDistance = 300;
    float bubbleGap = 90;
    float recycleAbove = 1000;
    TextChoiceTemplates choiceTemplates;
    MessageBoxPool* BoxPool = nullptr;
    // The phone the chat is shown on: fades in with the first row, out when the chat hides.
    AlphaGroup* phoneFrame = nullptr;
    PercentageJitter jitter = defaultPercentageJitter();

    // --- the presenter contract ---
    void DoDialogAction(const DialogActionType& dialogAction) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

    // For a left row without a title, the player's stored name; otherwise the title.
    std::string getDialogTitle(const DialogActionType& row) const;
    void pushMessageboxUp(float distance);
    // The step for the next row: at least pushDistance, more below a tall bubble.
    float pushStep() const;
    void hideMessages();
    void hideButtons();

    IPressableChoice* GetOnScreenChoiceButton(int index) override;
    TextChoiceButton* choiceButtonAt(int index) const;
    int onScreenChoiceCount() const { return static_cast<int>(onScreenChoiceButton_.size()); }
    const std::deque<MessageBox*>& onScreenMessageBox() const { return onScreenMessageBox_; }
    const std::optional<DialogActionType>& currentDialogAction() const { return current_; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    TweenManager& tweens() const;
    bool isCurrentRow(std::uint64_t serial) const { return serial == rowSerial_ && current_; }
    MessageBox* takeBubble();
    void recycle(MessageBox& box);
    void showBubble(MessageBox& box, const std::string& title, const std::string& shownName);
    void layoutChoices(const DialogActionType& row);
    void popIn(TextChoiceButton& button, int index, double longestDelay, int timer);
    void startCountdown(TextChoiceButton& button, int timer);
    void removeChoice(TextChoiceButton& button);
    void fadeFrame(bool in);

    std::deque<MessageBox*> onScreenMessageBox_;
    std::vector<TextChoiceButton*> onScreenChoiceButton_;
    std::optional<DialogActionType> current_;
    const DialogActionType* shownRecord_ = nullptr;  // compared only, never read
    std::uint64_t rowSerial_ = 0;
    bool recycleLogged_ = false;
};

}  // namespace sl
