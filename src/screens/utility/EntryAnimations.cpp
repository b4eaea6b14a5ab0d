/*
 * Each enabling stops the node's earlier tween, puts the node at its starting state and tweens it
 * to the final one. The starting state is set at once, so it also holds during the delay.
 */
#include "screens/utility/EntryAnimations.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"

namespace sl {

void OnEnableAnimation::onEnable() {
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(&node());
    node().setLocalScale({0, 0});
    tweens.scale(node(), Vec2{1, 1}, animationDuration)
        .setEase(AnimationEase)
        .setDelay(animationStartDelay);
}

void OnEnableMovementAnimation::awake() {
    // Taken once, before any slide; reading it at each enabling could pick up a position halfway
    // through a slide.
    originalPosition_ = node().localPosition();
}

void OnEnableMovementAnimation::onEnable() {
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(&node());
    node().setLocalPosition(originalPosition_ + offset);
    tweens.moveLocal(node(), originalPosition_, animationDuration)
        .setEase(AnimationEase)
        .setDelay(animationStartDelay);
}

}  // namespace sl
