#pragma once
// The presenter contract. Every dialog presenter derives from Dialog; the interpreter hands it
// the lines of the type it registers for (`RespondingDialogType`).
//
// What the interpreter expects of a presenter:
//  - DoDialogAction(line) shows the line. When the line is finished and the player taps (or the
//    line's timer runs out, or a choice is taken) the presenter calls NextAction or a jump on
//    DialogController::Instance(), at most once per line.
//  - A presenter that takes over from a different one hides `PreviousDialog()` itself.
//  - HideDialog() removes the presenter's elements from the screen.
//  - GetRequiredResource(rows) names what the rows of its type need loaded.
#include <vector>

#include "platform/core/Component.h"
#include "story/interpreter/IRequireResource.h"
#include "story/script/ScriptEnums.h"
#include "story/script/ScriptRecords.h"

namespace sl {

class Dialog : public Component, public IRequireResource {
  public:
    ~Dialog() override;

    // The presenter has elements on screen (each presenter keeps it as it sees fit).
    bool IsActive() const { return isActive_; }
    // The type the interpreter registers this presenter under (a scene setting).
    Utils::DIALOG_TYPE RespondingDialogType() const { return respondingDialogType_; }
    void setRespondingDialogType(Utils::DIALOG_TYPE type) { respondingDialogType_ = type; }

    virtual void HideDialog() = 0;
    virtual void DoDialogAction(const DialogActionType& dialogAction) = 0;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override =
        0;

  protected:
    void setIsActive(bool active) { isActive_ = active; }

  private:
    bool isActive_ = false;
    Utils::DIALOG_TYPE respondingDialogType_ = Utils::DIALOG_TYPE::unused;
};

}  // namespace sl
