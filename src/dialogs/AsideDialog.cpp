/*
 * Runs one narration box through growing in, revealing text and shrinking away. DoDialogAction
 * picks between growing the box and reusing it, and both ways end in show, which opens taps once
 * the text is revealed. lineSerial_ ties the delayed callbacks to their line: a new line or a hide
 * raises it, and callbacks holding an older number do nothing.
 */
#include "dialogs/AsideDialog.h"

#include "dialogs/RowResources.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/DialogController.h"
#include "text/boxes/GenericMessageBox.h"

namespace sl {
namespace {

constexpr double tapDelayAfterReveal = 0.5;

}  // namespace

void AsideDialog::awake() {
    setIsActive(false);
    DisableTap();
    if (MessageBox) MessageBox->node().setActive(false);
}

void AsideDialog::DoDialogAction(const DialogActionType& line) {
    DisableTap();
    stopLineTimer();
    ++lineSerial_;
    DialogController* controller = DialogController::instanceOrNull();
    Dialog* previous = controller ? controller->PreviousDialog() : nullptr;
    if (previous && previous != this) previous->HideDialog();

    if (!MessageBox) {
        // Without a box the line still waits for a tap, as an empty narration would.
        EnableTap(tapDelayAfterReveal);
    } else if (IsActive() && MessageBox->node().activeSelf()) {
        show(line);
    } else {
        // HideDialog may still be shrinking this box, and the end of that tween switches the node
        // off, so it is killed before the box grows again.
        Node& box = MessageBox->node();
        auto& tweens = engine().service<TweenManager>();
        MessageBox->ClearContent();
        box.setActive(true);
        box.setLocalScale({0, 0});
        tweens.kill(&box);
        std::uint64_t serial = lineSerial_;
        // Copied because the tween finishes after this call has returned, when the caller's line
        // may be gone.
        DialogActionType shown = line;
        tweens.scale(box, Vec2{1, 1}, animationDuration)
            .setEase(Ease::outCubic)
            .onComplete([this, serial, shown = std::move(shown)] {
                if (serial == lineSerial_) show(shown);
            });
    }
    // Set after the branches above, which read IsActive to tell a running narration from a box
    // that is still shrinking.
    setIsActive(true);
    startLineTimer(line.timer);
}

void AsideDialog::show(const DialogActionType& line) {
    std::uint64_t serial = lineSerial_;
    MessageBox->Show(line.content, line.title, [this, serial] {
        if (serial == lineSerial_) EnableTap(tapDelayAfterReveal);
    });
}

void AsideDialog::HideDialog() {
    if (!IsActive()) return;
    setIsActive(false);
    // Retires a grow-in or reveal callback still pending, so it cannot open taps on a hidden box.
    ++lineSerial_;
    if (!MessageBox) return;
    Node& box = MessageBox->node();
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(&box);
    tweens.scale(box, Vec2{0, 0}, animationDuration).setEase(Ease::outCubic).onComplete([&box] {
        box.setActive(false);
    });
}

std::vector<ChapterResource> AsideDialog::GetRequiredResource(const std::vector<ActionList>& rows) {
    return backgroundResources(rows);
}

}  // namespace sl
