#pragma once
// The chapter's end: a dimmed background and a box with a title, a text and two buttons:
// play the chapter again, or continue (to the reward dialog, or straight on when the chapter
// was finished before). Where the buttons lead is the game's (ChapterEnd).
#include "story/interpreter/Dialog.h"

namespace sl {

class AlphaGroup;
class ChapterEndActions;
class MessageBoxText;

class CompleteDialog : public Dialog {
  public:
    // --- scene settings ---
    AlphaGroup* messageBox = nullptr;
    AlphaGroup* dialogBackground = nullptr;
    MessageBoxText* titleText = nullptr;
    MessageBoxText* contentText = nullptr;
    double animationDuration = 0.3;

    void DoDialogAction(const DialogActionType& row) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

    void resetChapterBtn();
    void nextChapterBtn();

  protected:
    void awake() override;

  private:
    ChapterEndActions& actions();
    void shrinkBox();
};

}  // namespace sl
