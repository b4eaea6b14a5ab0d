/*
 * Showing and hiding are done with a node's scale and its alpha group, without switching the node
 * off. Each function first stops the node's running tween, so the latest call decides how the node
 * ends up.
 */
#include "screens/system/ScalePresentation.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/tween/TweenManager.h"

namespace sl {

AlphaGroup& alphaGroupOf(Node& node) {
    if (auto* group = node.getComponent<AlphaGroup>()) return *group;
    return node.addComponent<AlphaGroup>();
}

void hideAtOnce(Node& node) {
    // A tween left running would go on scaling the node after it was hidden.
    Engine::current().service<TweenManager>().kill(&node);
    node.setLocalScale({0, 0});
    AlphaGroup& group = alphaGroupOf(node);
    group.setAlpha(0);
    group.setInteractable(false);
    group.setBlocksRaycasts(false);
}

void scaleIn(Node& node, double seconds, std::function<void()> done) {
    TweenManager& tweens = Engine::current().service<TweenManager>();
    AlphaGroup& group = alphaGroupOf(node);
    node.setLocalScale({0, 0});
    group.setAlpha(1);
    group.setInteractable(false);
    // While growing, the group stops taps from reaching what lies behind it, though its own
    // buttons do not answer yet.
    group.setBlocksRaycasts(true);
    tweens.kill(&node);
    tweens.scale(node, 1.0f, seconds).onComplete([&group, done = std::move(done)] {
        group.setInteractable(true);
        if (done) done();
    });
}

void scaleOut(Node& node, double seconds, std::function<void()> done) {
    TweenManager& tweens = Engine::current().service<TweenManager>();
    AlphaGroup& group = alphaGroupOf(node);
    group.setInteractable(false);
    // Drops a growth still under way, whose completion would make the closing node interactable
    // again.
    tweens.kill(&node);
    tweens.scale(node, 0.0f, seconds).onComplete([&group, done = std::move(done)] {
        group.setAlpha(0);
        group.setBlocksRaycasts(false);
        if (done) done();
    });
}

}  // namespace sl
