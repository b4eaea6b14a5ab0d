// The text choices of the speech presenter: percentages, pop-in, clickability, countdowns.
#include <algorithm>

#include "dialogs/ChatDialogSystem.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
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

// The index counts the buttons still listed, so when one expires those after it move down by one.
TextChoiceButton* ChatDialogSystem::choiceButtonAt(int index) const {
    if (index < 0 || index >= onScreenChoiceCount()) return nullptr;
    return onScreenChoiceButton_[static_cast<std::size_t>(index)];
}

void ChatDialogSystem::layoutTextChoices(const DialogActionType& line) {
    std::vector<TextChoice> choices = shownPercentages(line, jitter);
    DialogController* controller = DialogController::instanceOrNull();
    int rowDesID = controller ? controller->GetCurrectDesID() : 0;
    auto count = static_cast<float>(choices.size());
    // Time at which the last button starts to pop in, plus textChoiceEnableTime. With 3 choices,
    // animationLength 0.3, textChoiceAnimationLength 0.4 and an enable time of 1, this is 1 + 0.6
    // + 0.4 = 2.0.
    float longestDelay =
        textChoiceEnableTime + 2 * animationLength + textChoiceAnimationLength * (count - 1) * 0.5f;
    // Counts buttons made, not choices: a choice without a button leaves no gap in the stack or in
    // the pop-in order.
    int shown = 0;
    ChoiceStack stack(textChoiceSpacing);
    for (const TextChoice& choice : choices) {
        TextChoiceButton* button = makeChoiceButton(choice, rowDesID);
        if (!button) continue;
        button->node().setLocalPosition({0, stack.next(*button)});
        popInChoice(*button, shown, longestDelay, choice.timer);
        ++shown;
    }
    // Without a single button the line would wait for ever: let a tap continue it.
    if (shown == 0) EnableTap(tapDelayAfterLastChoice);
}

TextChoiceButton* ChatDialogSystem::makeChoiceButton(const TextChoice& choice, int rowDesID) {
    if (!choiceTemplates.templateFor(choice) || !TextButtonParentTransform) {
        // The flag keeps the error to a single log entry, however many choices and lines follow.
        if (!templateMissingLogged_)
            logError("ChatDialogSystem: no text choice button template; the choices are not shown");
        templateMissingLogged_ = true;
        return nullptr;
    }
    TextChoiceButton* button = choiceTemplates.make(*TextButtonParentTransform, choice, rowDesID,
                                                    textChoiceAPIActionType, "ChatDialogSystem");
    if (!button) return nullptr;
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
    // The two animation lengths give a new bubble time to arrive and place the buttons' parent.
    // Each button starts when the one before it is halfway through its pop-in.
    float delay =
        2 * animationLength + textChoiceAnimationLength * static_cast<float>(index) * 0.5f;
    // Early buttons wait longer so that all open at once. With the numbers above, the first starts
    // at 0.6, pops in for 0.4 and waits 1.4; the third starts at 1.0, pops in for 0.4 and waits
    // 1.0. Both open at 2.4.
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
                        // The countdown starts when the button opens, so the pop-in costs the
                        // player none of it. Zero or less means no countdown.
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
    // Taken off the list before the node is destroyed, so the list never holds a dead button. When
    // the last choice expires, a tap has to continue the line.
    std::erase(onScreenChoiceButton_, &button);
    if (onScreenChoiceButton_.empty()) EnableTap(tapDelayAfterLastChoice);
    button.node().destroy();
}

// Expects a button already taken off the list, as hideUnusedElement does. Its tweens are killed
// first because a running countdown would otherwise end in removeChoiceButton for the same button.
void ChatDialogSystem::sendChoiceOff(TextChoiceButton& button) {
    Node& node = button.node();
    button.setClickable(false);
    tweens().kill(&node);
    // Moved out of the choice parent, which placeChoiceParent shifts for the next bubble while
    // this button is still shrinking.
    if (Node* parent = node.parent()) node.setParent(parent->parent(), true);
    tweens().scale(node, Vec2{0, 0}, choiceShrink).onComplete([&node] { node.destroy(); });
}

// One choice per line: the first one taken switches every button off before the jump.
void ChatDialogSystem::lockChoices() {
    // The buttons stay listed and visible; hideUnusedElement sends them off when the next line
    // starts or the presenter hides.
    for (TextChoiceButton* button : onScreenChoiceButton_) button->setClickable(false);
}

}  // namespace sl
