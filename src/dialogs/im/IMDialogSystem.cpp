/*
 * Presents phone-chat rows as bubbles that enter from one side while older ones move up.
 * DoDialogAction drives each row: it pushes the bubbles on screen, takes one from the pool, shows
 * it, then lays out the choices. Without choices a tap goes on after the text is revealed; with
 * them, the buttons pop in one by one and leave on timeout, with the next row or on HideDialog.
 * onScreenMessageBox_ runs from oldest to newest. Both on-screen lists hold plain pointers, so
 * entries leave them before their nodes are destroyed or go back to the pool.
 */
#include "dialogs/im/IMDialogSystem.h"

#include <algorithm>

#include "dialogs/DialogRouter.h"
#include "dialogs/RowResources.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxPool.h"

namespace sl {
namespace {

constexpr double tapDelayAfterReveal = 0.5;
constexpr double choiceShrink = 0.2;
constexpr float hiddenSlide = 800;

bool isLeftRow(const DialogActionType& row) {
    return row.dialogType() == Utils::DIALOG_TYPE::IM_left_dialog;
}

}  // namespace

TweenManager& IMDialogSystem::tweens() const {
    return engine().service<TweenManager>();
}

void IMDialogSystem::awake() {
    if (phoneFrame) {
        phoneFrame->setAlpha(0);
        phoneFrame->node().setActive(false);
    }
}

void IMDialogSystem::onDestroy() {
    onScreenMessageBox_.clear();
    onScreenChoiceButton_.clear();
}

std::string IMDialogSystem::getDialogTitle(const DialogActionType& row) const {
    DialogController* controller = DialogController::instanceOrNull();
    // Only an untitled left row reads the stored player name. Other rows keep their own title,
    // even an empty one, and so does every row while there is no controller.
    if (!isLeftRow(row) || !row.title.empty() || !controller) return row.title;
    return GamePlayerStore::loadPlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY,
                                           controller->BookID(), controller->ChapterID());
}

void IMDialogSystem::DoDialogAction(const DialogActionType& row) {
    // Recognises the record by address, so a repeated call does not push the chat up and add the
    // same bubble twice. HideDialog clears both members, after which the row can be shown again.
    if (current_ && shownRecord_ == &row) return;
    DialogController* controller = DialogController::instanceOrNull();
    Dialog* previous = controller ? controller->PreviousDialog() : nullptr;
    if (previous && !DialogRouter::standsFor(previous, *this)) previous->HideDialog();

    // The name is left out when the same sender goes on on the same side.
    bool showName = !current_ || current_->title != row.title || current_->type_id != row.type_id;
    // Replaced only after showName has compared the previous row with the new one.
    current_ = row;
    shownRecord_ = &row;
    // Gives this row a new number; the reveal callback in showBubble carries it, so a late reveal
    // of an older row does not enable taps for this one.
    ++rowSerial_;
    DisableTap();
    stopLineTimer();
    std::string title = getDialogTitle(row);

    // Asked before setIsActive below, so the frame fades in for the first row of a chat and not
    // for the rows that follow.
    if (!IsActive()) fadeFrame(true);
    hideButtons();
    // Runs before the new bubble joins the list, so that bubble is not pushed with the others and
    // the step is measured from the one before it.
    pushMessageboxUp(pushStep());
    if (MessageBox* box = takeBubble())
        showBubble(*box, title, showName ? title : std::string());
    else
        EnableTap(tapDelayAfterReveal);  // no bubble at all: a tap still goes on
    if (!row.text_choice.empty()) layoutChoices(row);
    setIsActive(true);
    startLineTimer(row.timer);
}

MessageBox* IMDialogSystem::takeBubble() {
    if (!BoxPool) {
        logError("IMDialogSystem on \"{}\": no bubble pool; the chat shows no bubbles",
                 node().path());
        return nullptr;
    }
    // Null here with bubbles on screen means they use up the pool. With none on screen there is
    // nothing to reuse, and the caller gets null.
    MessageBox* box = BoxPool->GetMessageBox();
    if (!box && !onScreenMessageBox_.empty()) {
        // The oldest bubble is the highest on screen: it goes for the new one.
        if (!recycleLogged_)
            logInfo("IMDialogSystem: the pool of {} bubbles is all on screen; the oldest is reused",
                    BoxPool->SpawnedObject().size());
        recycleLogged_ = true;
        MessageBox* oldest = onScreenMessageBox_.front();
        // Taken off the list before it is recycled, since the next request may hand out the same
        // box, which showBubble then appends as the newest.
        onScreenMessageBox_.pop_front();
        recycle(*oldest);
        box = BoxPool->GetMessageBox();
    }
    return box;
}

void IMDialogSystem::recycle(MessageBox& box) {
    // A push still running would go on moving the bubble after it has been handed out again.
    tweens().kill(&box.node());
    box.node().setActive(false);
    if (BoxPool) BoxPool->ReturnMessageBox(&box);
}

void IMDialogSystem::showBubble(MessageBox& box, const std::string& title,
                                const std::string& shownName) {
    bool left = isLeftRow(*current_);
    Node& bubble = box.node();
    onScreenMessageBox_.push_back(&box);
    bubble.setParent(&node(), false);
    bubble.setLocalScale({1, 1});
    bubble.setLocalRotation(0);
    bubble.setActive(true);
    auto* generic = dynamic_cast<GenericMessageBox*>(&box);
    if (generic) {
        generic->SetDirection(left);
        generic->SetTitle(title);
    }
    bubble.setLocalPosition(left ? animateStartPosition_Left : animateStartPosition_Right);
    if (auto* group = bubble.getComponent<AlphaGroup>()) {
        tweens().kill(group);
        group->setAlpha(1);
    }
    // The callback may run after another row has started, so it keeps the number of its own row. A
    // row with choices gets no tap here, because a choice is what leads on.
    std::uint64_t serial = rowSerial_;
    box.Show(current_->content, shownName, [this, serial] {
        if (isCurrentRow(serial) && current_->text_choice.empty()) EnableTap(tapDelayAfterReveal);
    });
    if (generic) generic->SetTitle(shownName);
    Node* holder = left ? MessageBoxHolderTrasnform_Left : MessageBoxHolderTrasnform_Right;
    Vec2 to = holder ? holder->localPosition() : Vec2{0, 0};
    tweens().kill(&bubble);
    tweens().moveLocal(bubble, to, animationLength).setEase(Ease::outCubic);
    bubble.setAsLastSibling();
}

// With pushDistance 120 and bubbleGap 10, a newest bubble 150 high gives a step of 160, while one
// 80 high gives 90 and so the minimum of 120.
float IMDialogSystem::pushStep() const {
    if (onScreenMessageBox_.empty()) return pushDistance;
    auto* newest = dynamic_cast<const GenericMessageBox*>(onScreenMessageBox_.back());
    return newest ? std::max(pushDistance, newest->Height() + bubbleGap) : pushDistance;
}

void IMDialogSystem::pushMessageboxUp(float distance) {
    for (MessageBox* box : onScreenMessageBox_) {
        Node& bubble = box->node();
        Vec2 target = bubble.localPosition() + Vec2{0, distance};
        tweens().kill(&bubble);
        tweens().moveLocal(bubble, target, animationLength).setEase(Ease::outCubic).onComplete(
            [this, box, target] {
                // With recycleAbove 600 and a step of 120, a bubble from 480 ends at 600 and
                // stays, while one from 500 ends at 620 and returns to the pool.
                if (target.y <= recycleAbove) return;
                auto it = std::find(onScreenMessageBox_.begin(), onScreenMessageBox_.end(), box);
                if (it != onScreenMessageBox_.end()) onScreenMessageBox_.erase(it);
                recycle(*box);
            });
    }
}

void IMDialogSystem::hideMessages() {
    // The callbacks hold the pool and not this component, since the bubbles finish their slide on
    // their own. The list is emptied at once, so a row shown meanwhile does not push bubbles that
    // are leaving.
    MessageBoxPool* pool = BoxPool;
    for (MessageBox* box : onScreenMessageBox_) {
        Node& bubble = box->node();
        auto* generic = dynamic_cast<GenericMessageBox*>(box);
        float x = generic && !generic->IsLeft() ? -hiddenSlide : hiddenSlide;
        tweens().kill(&bubble);
        tweens().moveLocalX(bubble, x, animationLength).setEase(Ease::outCubic).onComplete(
            [box, pool] {
                box->node().setActive(false);
                if (pool) pool->ReturnMessageBox(box);
            });
    }
    onScreenMessageBox_.clear();
}

void IMDialogSystem::hideButtons() {
    for (TextChoiceButton* button : onScreenChoiceButton_) {
        Node& n = button->node();
        button->setClickable(false);
        // A pop-in or countdown still running on the node would otherwise compete with the
        // shrinking below, and a finished pop-in would make the button clickable again.
        tweens().kill(&n);
        if (Node* parent = n.parent()) n.setParent(parent->parent(), true);
        tweens().scale(n, Vec2{0, 0}, choiceShrink).setEase(Ease::outCubic).onComplete([&n] {
            n.destroy();
        });
    }
    onScreenChoiceButton_.clear();
}

void IMDialogSystem::fadeFrame(bool in) {
    if (!phoneFrame) return;
    AlphaGroup* frame = phoneFrame;
    // Fading in during a fade-out must also drop that fade's completion, which would switch the
    // frame off again.
    tweens().kill(frame);
    if (in) {
        frame->node().setActive(true);
        fade(tweens(), *frame, 1, animationLength);
        return;
    }
    fade(tweens(), *frame, 0, animationLength).onComplete([frame] {
        frame->node().setActive(false);
    });
}

void IMDialogSystem::HideDialog() {
    // Must come before setIsActive(false) below, or the frame would never fade out.
    if (IsActive()) fadeFrame(false);
    hideButtons();
    hideMessages();
    current_.reset();
    shownRecord_ = nullptr;
    // A bubble still revealing its text belongs to an old number from here on and cannot enable
    // taps on a hidden chat.
    ++rowSerial_;
    DisableTap();
    setIsActive(false);
}

// --- choices ---

void IMDialogSystem::layoutChoices(const DialogActionType& row) {
    std::vector<TextChoice> choices = shownPercentages(row, jitter);
    if (!TextButtonParentTransform) {
        logError("IMDialogSystem on \"{}\": no parent for choice buttons; the row's choices "
                 "are not shown",
                 node().path());
        // With no button to press, a tap is the way past this row; the same holds below when no
        // template could be made.
        EnableTap(tapDelayAfterReveal);
        return;
    }
    DialogController* controller = DialogController::instanceOrNull();
    int rowDesID = controller ? controller->GetCurrectDesID() : 0;
    double longestDelay = animationLength * 2.0 +
                          textChoiceAnimationLength * static_cast<double>(choices.size()) * 0.5;
    int shown = 0;
    ChoiceStack stack(textChoiceSpacing);
    for (const TextChoice& choice : choices) {
        TextChoiceButton* button = choiceTemplates.make(*TextButtonParentTransform, choice,
                                                        rowDesID, textChoiceAPIActionType,
                                                        "IMDialogSystem");
        if (!button) continue;
        button->node().setLocalPosition({0, stack.next(*button)});
        button->onChoiceTaken = [this](ChoiceButton&) {
            // Runs before the jump, so no second choice of the row can be pressed while the
            // buttons are still on screen.
            for (TextChoiceButton* b : onScreenChoiceButton_) b->setClickable(false);
        };
        onScreenChoiceButton_.push_back(button);
        // Counts buttons made, not choices read, so a skipped choice leaves no pause in the
        // sequence.
        popIn(*button, shown, longestDelay, choice.timer);
        ++shown;
    }
    if (shown == 0) EnableTap(tapDelayAfterReveal);
}

// Buttons pop in one after another and become clickable together once the last is in.
void IMDialogSystem::popIn(TextChoiceButton& button, int index, double longestDelay, int timer) {
    Node& n = button.node();
    button.setClickable(false);
    n.setLocalScale({0, 0});
    // With animationLength 0.3, textChoiceAnimationLength 0.4 and three choices, longestDelay is
    // 1.2. The first button starts at 0.6, is in at 1.0 and waits 0.6; the third starts at 1.0, is
    // in at 1.4 and waits 0.2. Both become clickable at 1.6.
    double delay = animationLength * 2.0 + textChoiceAnimationLength * index * 0.5;
    double wait = std::max(0.0, longestDelay - delay);
    tweens()
        .scale(n, Vec2{1, 1}, textChoiceAnimationLength)
        .setEase(Ease::outBack)
        .setDelay(delay)
        .onComplete([this, &button, &n, wait, timer] {
            tweens()
                .delayedCall(
                    wait,
                    [this, &button, timer] {
                        button.setClickable(true);
                        if (timer > 0) startCountdown(button, timer);
                    },
                    &n)
                .setUnscaled(true);
        });
}

// The choice's time is the delay of the shrinking, so the button stays full size and clickable
// while the ring empties. A timer of 5 starts the shrinking at 5 seconds and removes the button at
// 5.2.
void IMDialogSystem::startCountdown(TextChoiceButton& button, int timer) {
    Node& n = button.node();
    button.SetTimerDisplay(timer);
    if (Node* parent = n.parent()) n.setParent(parent->parent(), true);
    tweens()
        .scale(n, Vec2{0, 0}, choiceShrink)
        .setEase(Ease::outCubic)
        .setDelay(timer)
        .onComplete([this, &button] { removeChoice(button); });
}

void IMDialogSystem::removeChoice(TextChoiceButton& button) {
    // Dropped from the list before the node is destroyed, so no dangling pointer stays behind.
    // Once the last timed choice has run out, a tap has to lead on instead.
    std::erase(onScreenChoiceButton_, &button);
    if (onScreenChoiceButton_.empty()) EnableTap(tapDelayAfterReveal);
    button.node().destroy();
}

IPressableChoice* IMDialogSystem::GetOnScreenChoiceButton(int index) {
    return choiceButtonAt(index);
}

// The index counts the buttons still on screen, so it shifts down when an earlier one times out.
// An index out of range gives null.
TextChoiceButton* IMDialogSystem::choiceButtonAt(int index) const {
    if (index < 0 || index >= onScreenChoiceCount()) return nullptr;
    return onScreenChoiceButton_[static_cast<std::size_t>(index)];
}

std::vector<ChapterResource> IMDialogSystem::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return backgroundResources(rows);
}

}  // namespace sl
