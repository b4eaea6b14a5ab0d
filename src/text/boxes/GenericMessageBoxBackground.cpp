#include "text/boxes/GenericMessageBoxBackground.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"

namespace sl {

void GenericMessageBoxBackground::awake() {
    capture();
}

// The bubble may use its background before the background's own node has woken (the box
// clears itself when it is switched on, parents first), so the first use captures too.
void GenericMessageBoxBackground::capture() {
    if (captured_) return;
    captured_ = true;
    if (!boxBody) boxBody = &node();
    boxBodySize_ = boxBody->size();
    transformScale_ = node().localScale();
}

void GenericMessageBoxBackground::SetDirection(bool left) {
    capture();
    node().setLocalScale({left ? transformScale_.x : -transformScale_.x, transformScale_.y});
}

void GenericMessageBoxBackground::ShowBox() {
    capture();
    boxBodySize_.y = static_cast<float>(boxHeight);
    animateTo(boxBodySize_, showEase);
}

void GenericMessageBoxBackground::HideBox() {
    capture();
    boxBodySize_ = {boxBody->size().x, 0};
    animateTo(boxBodySize_, hideEase);
}

void GenericMessageBoxBackground::animateTo(Vec2 size, Ease ease) {
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(boxBody);
    tweens.size(*boxBody, size, animationDuration).setEase(ease);
}

}  // namespace sl
