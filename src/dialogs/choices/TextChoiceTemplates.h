#pragma once
// The four text choice templates (free or paid, with or without the share of players) and
// the making of one filled button from a script choice, shared by the speech and phone-chat
// presenters.
#include <memory>
#include <string_view>
#include <vector>

#include "dialogs/choices/ChoicePercentages.h"
#include "platform/template/ComponentRegistry.h"
#include "story/script/ScriptRecords.h"

namespace sl {

class Node;
class TextChoiceButton;
struct TemplateDocument;

struct TextChoiceTemplates {
    std::shared_ptr<const TemplateDocument> TextChoiceButton;
    std::shared_ptr<const TemplateDocument> TextChoiceButton_Gem;
    std::shared_ptr<const TemplateDocument> TextChoiceButton_Percentage;
    std::shared_ptr<const TemplateDocument> TextChoiceButton_Gem_Percentage;
    TemplateContext context;  // where their pictures come from

    // Paid when `gem` ≥ 1, with a share when `percentage` ≥ 0; the free plain one when the
    // wanted one is missing.
    const std::shared_ptr<const TemplateDocument>& templateFor(const TextChoice& choice) const;
    // A button under `parent`, filled from the choice (the current row's key, the book and
    // chapter of the interpreter, whether the account bought it); null, with an error naming
    // `who`, when the template is missing or has no TextChoiceButton.
    sl::TextChoiceButton* make(Node& parent, const TextChoice& choice, int rowDesID,
                               std::string_view actionType, std::string_view who) const;
};

// Stacks choice buttons downwards: the first where its top was laid out, each next one
// `spacing` below the one before, moved further by what the two grew beyond their base height.
class ChoiceStack {
  public:
    explicit ChoiceStack(float spacing) : spacing_(spacing) {}
    // The local y of the next button's centre.
    float next(const sl::TextChoiceButton& button);

  private:
    float spacing_;
    float y_ = 0;
    float lastGrowth_ = -1;
};

// The shares shown for a line's choices: jittered; when the line is the interpreter's current
// row, the loaded script keeps them, so a revisit shows what was shown before, jittered again.
std::vector<TextChoice> shownPercentages(const DialogActionType& line,
                                         const PercentageJitter& jitter);

}  // namespace sl
