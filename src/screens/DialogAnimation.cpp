/*
 * Runs a dialog's two transitions as paired tweens, scale on the node and alpha on its AlphaGroup.
 * Play first kills what still runs on both targets, so a show that interrupts a dismissal, or the
 * reverse, does not fight it. The fade's completion carries the caller's callback.
 */
#include "screens/DialogAnimation.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"

namespace sl {

// Cached after the first call; a node without an AlphaGroup gets one, so callers need no null
// check.
AlphaGroup& DialogAnimation::group() {
    if (!group_) group_ = node().getComponent<AlphaGroup>();
    if (!group_) group_ = &node().addComponent<AlphaGroup>();
    return *group_;
}

void DialogAnimation::Play(std::string_view state, std::function<void()> done) {
    TweenManager& tweens = engine().service<TweenManager>();
    AlphaGroup& fadeGroup = group();
    tweens.kill(&node());
    tweens.kill(&fadeGroup);
    if (state == ShowDialog) {
        showing_ = true;
        node().setActive(true);
        fadeGroup.setAlpha(0);
        fadeGroup.setInteractable(true);
        fadeGroup.setBlocksRaycasts(true);
        node().setLocalScale({hiddenScale, hiddenScale});
        tweens.scale(node(), 1.0f, showSeconds).setEase(Ease::outBack);
        fade(tweens, fadeGroup, 1, showSeconds).onComplete(std::move(done));
        return;
    }
    if (state == DismissDialog) {
        showing_ = false;
        // Buttons go dead at once, but raycasts stay blocked until hide() at the fade's end, so
        // taps do not fall through a dialog that is still visible.
        fadeGroup.setInteractable(false);
        tweens.scale(node(), hiddenScale, dismissSeconds).setEase(Ease::inQuad);
        // `done` comes after destroy() or hide(), so it must not rely on the dialog.
        fade(tweens, fadeGroup, 0, dismissSeconds).onComplete([this, done = std::move(done)] {
            if (destroyOnDismiss)
                node().destroy();
            else
                hide();
            if (done) done();
        });
        return;
    }
    logWarning("Dialog {}: no animation state \"{}\"", node().name(), state);
}

void DialogAnimation::hide() {
    showing_ = false;
    AlphaGroup& fadeGroup = group();
    fadeGroup.setAlpha(0);
    fadeGroup.setInteractable(false);
    fadeGroup.setBlocksRaycasts(false);
}

DialogAnimation& dialogAnimation(Node& node) {
    if (auto* animation = node.getComponent<DialogAnimation>()) return *animation;
    return node.addComponent<DialogAnimation>();
}

}  // namespace sl
