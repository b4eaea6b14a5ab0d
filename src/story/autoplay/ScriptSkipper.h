#pragma once
// The row jump tool: shows the row count and the current row index, and jumps to a typed index.
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class DialogController;
class RichTextLabel;

class ScriptSkipper : public Component {
  public:
    void setDialogController(DialogController* controller) { dialogController_ = controller; }
    void setRowCountLabel(RichTextLabel* label) { RowCountLabel_ = label; }
    void setCurrentRowLabel(RichTextLabel* label) { CurrentRowLabel_ = label; }

    // Enters the row at the typed index when the text is a decimal integer of 0 or more.
    void JumpScript(std::string_view id_string);
    int actionListIndex() const { return actionListIndex_; }

  protected:
    void start() override;
    void update() override;

  private:
    DialogController* controller() const;

    DialogController* dialogController_ = nullptr;
    RichTextLabel* RowCountLabel_ = nullptr;
    RichTextLabel* CurrentRowLabel_ = nullptr;
    int actionListIndex_ = -999;
};

}  // namespace sl
