#pragma once
// The relationship banner: drops in from the top with the row's text and leaves by itself
// after `showDuration`. It never takes over the screen: the presenter below stays in charge
// and the story goes on at once under the banner.
#include "platform/core/Routine.h"
#include "story/interpreter/Dialog.h"

namespace sl {

class Node;
class RichTextLabel;

class RelationshipDialog : public Dialog {
  public:
    static constexpr float hiddenY = 400;

    // --- scene settings ---
    Node* MessageBoxRect = nullptr;
    RichTextLabel* MessageText = nullptr;
    double animationDuration = 0.4;
    double showDuration = 6;

    void DoDialogAction(const DialogActionType& row) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

  protected:
    void awake() override;

  private:
    void showText(const std::string& text);
    Routine hideAfter(double seconds);

    RoutineHandle pendingHide_;
};

}  // namespace sl
