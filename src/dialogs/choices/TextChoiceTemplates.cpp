/*
 * Makes filled choice buttons, stacks them and prepares the shares they show. A presenter calls
 * shownPercentages for the line, passes each resulting choice to make, and places each button with
 * ChoiceStack::next. The stack keeps state between calls, so it serves one column and must be
 * asked in display order, after the button's text has set its height.
 */
#include "dialogs/choices/TextChoiceTemplates.h"

#include <algorithm>

#include "dialogs/choices/PaidActionGateway.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/template/Instantiate.h"
#include "story/interpreter/DialogController.h"

namespace sl {

const std::shared_ptr<const TemplateDocument>& TextChoiceTemplates::templateFor(
    const TextChoice& choice) const {
    bool gem = choice.gem >= 1;
    bool percentage = choice.percentage >= 0;
    const auto& wanted = gem ? (percentage ? TextChoiceButton_Gem_Percentage : TextChoiceButton_Gem)
                             : (percentage ? TextChoiceButton_Percentage : TextChoiceButton);
    // Falling back changes only the look: make still sets the price, so a press still goes through
    // the gateway. The result is null when the plain template is missing too.
    return wanted ? wanted : TextChoiceButton;
}

sl::TextChoiceButton* TextChoiceTemplates::make(Node& parent, const TextChoice& choice,
                                                int rowDesID, std::string_view actionType,
                                                std::string_view who) const {
    const auto& document = templateFor(choice);
    if (!document) return nullptr;
    Node& made = parent.addChild(instantiate(*document, context));
    auto* button = made.getComponent<sl::TextChoiceButton>();
    if (!button) {
        logError("{}: template \"{}\" has no TextChoiceButton; choice {} is not shown", who,
                 document->name, choice.choice_id);
        // The node already hangs under the parent and would stay there without this.
        made.destroy();
        return nullptr;
    }
    DialogController* controller = DialogController::instanceOrNull();
    button->NextDesID = choice.choice_next_desc_id;
    button->DependentKey = choice.choice_dependent_key;
    button->DependentValue = choice.choice_dependent_value;
    button->setContent(choice.choice_content);
    button->setRequiredGem(choice.gem);
    button->ChoiceBookID = controller ? controller->BookID() : 0;
    button->ChoiceChapterID = controller ? controller->ChapterID() : 0;
    button->APIActionType = std::string(actionType);
    button->APIActionContent = ChoiceButton::choiceKey(rowDesID, choice.choice_id);
    // Holds the same values the button later sends from doPayGem, so a purchase is looked up under
    // the key it was made with.
    PaidActionRequest action{button->ChoiceBookID, button->ChoiceChapterID, button->APIActionType,
                             button->APIActionContent, choice.gem};
    button->setPaidedChoice(
        Engine::current().service<PaidActions>().gateway().getPaidActionByKey(action));
    button->setPercentage(choice.percentage);
    return button;
}

float ChoiceStack::next(const sl::TextChoiceButton& button) {
    // With spacing 100 and growths 20, 0 and 40, the centres are -10, -120 and -240. Half of each
    // growth lies above the centre and half below, so the gaps between the buttons stay as laid
    // out. A negative lastGrowth_ marks the first button.
    float growth = button.node().size().y - button.baseHeight();
    if (lastGrowth_ < 0)
        y_ = -growth / 2;
    else
        y_ -= spacing_ + (lastGrowth_ + growth) / 2;
    lastGrowth_ = growth;
    return y_;
}

std::vector<TextChoice> shownPercentages(const DialogActionType& line,
                                         const PercentageJitter& jitter) {
    std::vector<TextChoice> choices = line.text_choice;
    bool any = std::any_of(choices.begin(), choices.end(),
                           [](const TextChoice& c) { return c.percentage >= 0; });
    if (!any) return choices;
    jitterPercentages(choices, jitter);
    DialogController* controller = DialogController::instanceOrNull();
    ChapterScript* script = controller ? controller->chapterScript() : nullptr;
    const ActionList* row = controller ? controller->CurrectAction() : nullptr;
    // Compared by address, so only the current row's own line writes back, not another line with
    // equal contents. The index is checked as well before the script's row is changed.
    if (script && row && row->action.line() == &line) {
        int index = controller->CurrentActionIndex();
        auto& rows = script->EditScript().actionList;
        if (index >= 0 && index < static_cast<int>(rows.size()) &&
            !rows[index].action.dialog.empty())
            rows[index].action.dialog.front().text_choice = choices;
    }
    return choices;
}

}  // namespace sl
