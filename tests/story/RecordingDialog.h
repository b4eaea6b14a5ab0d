#pragma once
// A presenter for tests: it records the lines it is given and the hides, keeps to the
// presenter contract (hides the previous presenter when it takes over), and taps on request.
#include <string>
#include <vector>

#include "story/interpreter/Dialog.h"
#include "story/interpreter/DialogController.h"

namespace sl::storytest {

class RecordingDialog : public Dialog {
  public:
    explicit RecordingDialog(Utils::DIALOG_TYPE type, std::vector<std::string>* journal = nullptr)
        : journal_(journal) {
        setRespondingDialogType(type);
    }

    void DoDialogAction(const DialogActionType& line) override {
        DialogController* controller = DialogController::instanceOrNull();
        Dialog* previous = controller ? controller->PreviousDialog() : nullptr;
        if (previous && previous != this) previous->HideDialog();
        lines.push_back(&line);
        setIsActive(true);
        if (journal_) journal_->push_back("line " + line.content);
    }
    void HideDialog() override {
        ++hides;
        setIsActive(false);
        if (journal_) journal_->push_back("hide");
    }
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override {
        std::vector<ChapterResource> out;
        for (const ActionList& row : rows)
            out.emplace_back(ChapterResourceType::BackgroundImage, row.action.background.bg_image);
        return out;
    }

    // The player taps: the line is finished.
    void tap() { DialogController::Instance()->NextAction(); }
    const DialogActionType* lastLine() const { return lines.empty() ? nullptr : lines.back(); }
    std::string lastContent() const { return lines.empty() ? "" : lines.back()->content; }

    // Lines point into the script being played.
    std::vector<const DialogActionType*> lines;
    int hides = 0;

  private:
    std::vector<std::string>* journal_;
};

}  // namespace sl::storytest
