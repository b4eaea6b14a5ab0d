// The text choices of the speech presenter: percentages, pop-in, clickability, countdowns.
#include <algorithm>

#include "dialogs/ChatDialogSystem.h"
#include "dialogs/choices/PaidActionGateway.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/template/Instantiate.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

constexpr double choiceShrink = 0.2;
constexpr double tapDelayAfterLastChoice = 0.5;

}  // namespace

IPressableChoice* ChatDialogSystem::GetOnScreenChoiceButton(int index) {
    return choiceButtonAt(index);
}

TextChoiceButton* ChatDialogSystem::choiceButtonAt(int index) const {
    if (index < 0 || index >= onScreenChoiceCount()) return nullptr;
    return onScreenChoiceButton_[static_cast<std::size_t>(index)];
}

// The shown shares replace the authored ones in the loaded script, so a revisit shows what
// was shown before, jittered again.
std::vector<TextChoice> ChatDialogSystem::recomputePercentages(const DialogActionType& line) {
    std::vector<TextChoice> choices = line.text_choice;
    bool any = std::any_of(choices.begin(), choices.end(),
                           [](const TextChoice& c) { return c.percentage >= 0; });
    if (!any) return choices;
    jitterPercentages(choices, jitter);
    DialogController* controller = DialogController::instanceOrNull();
    ChapterScript* script = controller ? controller->chapterScript() : nullptr;
    const ActionList* row = controller ? controller->CurrectAction() : nullptr;
    if (script && row && row->action.line() == &line) {
        int index = controller->CurrentActionIndex();
        auto& rows = script->EditScript().actionList;
        if (index >= 0 && index < static_cast<int>(rows.size()) &&
            !rows[index].action.dialog.empty())
            rows[index].action.dialog.front().text_choice = choices;
    }
    return choices;
}

void ChatDialogSystem::layoutTextChoices(const DialogActionType& line) {
    std::vector<TextChoice> choices = recomputePercentages(line);
    DialogController* controller = DialogController::instanceOrNull();
    int rowDesID = controller ? controller->GetCurrectDesID() : 0;
    auto count = static_cast<float>(choices.size());
    float longestDelay =
        textChoiceEnableTime + 2 * animationLength + textChoiceAnimationLength * (count - 1) * 0.5f;
    int shown = 0;
    for (const TextChoice& choice : choices) {
        TextChoiceButton* button = makeChoiceButton(choice, rowDesID);
        if (!button) continue;
        button->node().setLocalPosition({0, -textChoiceSpacing * static_cast<float>(shown)});
        popInChoice(*button, shown, longestDelay, choice.timer);
        ++shown;
    }
    // Without a single button the line would wait for ever: let a tap continue it.
    if (shown == 0) EnableTap(tapDelayAfterLastChoice);
}

const std::shared_ptr<const TemplateDocument>& ChatDialogSystem::templateFor(
    const TextChoice& choice) const {
    bool gem = choice.gem >= 1;
    bool percentage = choice.percentage >= 0;
    const ChoiceTemplates& t = choiceTemplates;
    const auto& wanted =
        gem ? (percentage ? t.TextChoiceButton_Gem_Percentage : t.TextChoiceButton_Gem)
            : (percentage ? t.TextChoiceButton_Percentage : t.TextChoiceButton);
    return wanted ? wanted : t.TextChoiceButton;
}

TextChoiceButton* ChatDialogSystem::makeChoiceButton(const TextChoice& choice, int rowDesID) {
    const auto& document = templateFor(choice);
    if (!document || !TextButtonParentTransform) {
        if (!templateMissingLogged_)
            logError("ChatDialogSystem: no text choice button template; the choices are not shown");
        templateMissingLogged_ = true;
        return nullptr;
    }
    Node& made =
        TextButtonParentTransform->addChild(instantiate(*document, choiceTemplates.context));
    auto* button = made.getComponent<TextChoiceButton>();
    if (!button) {
        logError(
            "ChatDialogSystem: template \"{}\" has no TextChoiceButton; choice {} is not shown",
            document->name, choice.choice_id);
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
    button->APIActionType = std::string(textChoiceAPIActionType);
    button->APIActionContent = ChoiceButton::choiceKey(rowDesID, choice.choice_id);
    PaidActionRequest action{button->ChoiceBookID, button->ChoiceChapterID, button->APIActionType,
                             button->APIActionContent, choice.gem};
    button->setPaidedChoice(engine().service<PaidActions>().gateway().getPaidActionByKey(action));
    button->setPercentage(choice.percentage);
    button->onChoiceTaken = [this](ChoiceButton&) { lockChoices(); };
    onScreenChoiceButton_.push_back(button);
    return button;
}

// Buttons pop in one after another and become clickable together, `textChoiceEnableTime`
// after the last pop-in has finished.
void ChatDialogSystem::popInChoice(TextChoiceButton& button, int index, float longestDelay,
                                   int timer) {
    Node& node = button.node();
    button.setClickable(false);
    node.setLocalScale({0, 0});
    float delay =
        2 * animationLength + textChoiceAnimationLength * static_cast<float>(index) * 0.5f;
    double wait = std::max(0.0f, longestDelay - delay);
    tweens()
        .scale(node, Vec2{1, 1}, textChoiceAnimationLength)
        .setEase(Ease::outBack)
        .setDelay(delay)
        .onComplete([this, &button, &node, wait, timer] {
            tweens()
                .delayedCall(
                    wait,
                    [this, &button, timer] {
                        button.setClickable(true);
                        if (timer > 0) startChoiceCountdown(button, timer);
                    },
                    &node)
                .setUnscaled(true);
        });
}

void ChatDialogSystem::startChoiceCountdown(TextChoiceButton& button, int timer) {
    Node& node = button.node();
    button.SetTimerDisplay(timer);
    if (Node* parent = node.parent()) node.setParent(parent->parent(), true);
    tweens()
        .scale(node, Vec2{0, 0}, choiceShrink)
        .setEase(Ease::outCubic)
        .setDelay(timer)
        .onComplete([this, &button] { removeChoiceButton(button); });
}

void ChatDialogSystem::removeChoiceButton(TextChoiceButton& button) {
    std::erase(onScreenChoiceButton_, &button);
    if (onScreenChoiceButton_.empty()) EnableTap(tapDelayAfterLastChoice);
    button.node().destroy();
}

void ChatDialogSystem::sendChoiceOff(TextChoiceButton& button) {
    Node& node = button.node();
    button.setClickable(false);
    tweens().kill(&node);
    if (Node* parent = node.parent()) node.setParent(parent->parent(), true);
    tweens().scale(node, Vec2{0, 0}, choiceShrink).onComplete([&node] { node.destroy(); });
}

// One choice per line: the first one taken switches every button off before the jump.
void ChatDialogSystem::lockChoices() {
    for (TextChoiceButton* button : onScreenChoiceButton_) button->setClickable(false);
}

}  // namespace sl
