/*
 * Owns a tree of nodes and carries out its removals late: scheduleDestroy only queues a pointer,
 * and processDestroyed empties both queues. The queues do not own what they point to, so forget
 * must drop an object that goes away by another path.
 */
#include "platform/core/Scene.h"

#include <algorithm>

namespace sl {
namespace {

// Lists a node's components before those of its children; an inactive child hides its whole
// subtree.
void collect(const Node& node, std::vector<Component*>& out) {
    for (const auto& c : node.components())
        if (c->isActiveAndEnabled() && !c->isDestroyed()) out.push_back(c.get());
    for (const auto& child : node.children())
        if (child->activeSelf()) collect(*child, out);
}

void collectAll(const Node& node, std::vector<Component*>& out) {
    for (const auto& c : node.components()) out.push_back(c.get());
    for (const auto& child : node.children()) collectAll(*child, out);
}

}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)), root_(std::make_unique<Node>(name_)) {
    root_->isSceneRoot_ = true;
    root_->scene_ = this;
}

Scene::~Scene() {
    // Done by hand because member order would destroy the pending lists before root_, and a forget
    // call from a dying node would then reach dead vectors.
    pendingNodes_.clear();
    pendingComponents_.clear();
    root_.reset();
}

void Scene::goLive() {
    if (live_) return;
    // Set before the tree wakes, so hooks see a live scene and a nested goLive returns at once.
    live_ = true;
    root_->activateTree();
}

void Scene::collectUpdatable(std::vector<Component*>& out) const { collect(*root_, out); }

void Scene::forEachComponent(const std::function<void(Component&)>& f) const {
    // Works on a list taken beforehand, so f may add components, but it must not free any still to
    // be visited.
    std::vector<Component*> all;
    collectAll(*root_, all);
    for (Component* c : all) f(*c);
}

void Scene::scheduleDestroy(Node& node) {
    // Queued once only: a second copy of the pointer would be used after the first had freed the
    // object.
    if (std::find(pendingNodes_.begin(), pendingNodes_.end(), &node) == pendingNodes_.end())
        pendingNodes_.push_back(&node);
}

void Scene::scheduleDestroy(Component& component) {
    if (std::find(pendingComponents_.begin(), pendingComponents_.end(), &component) ==
        pendingComponents_.end())
        pendingComponents_.push_back(&component);
}

void Scene::processDestroyed() {
    // Components go before nodes, since a queued component's node may be queued too and would take
    // it along.
    while (!pendingComponents_.empty()) {
        Component* c = pendingComponents_.back();
        pendingComponents_.pop_back();
        c->node().destroyComponent(*c);
    }
    while (!pendingNodes_.empty()) {
        Node* n = pendingNodes_.back();
        pendingNodes_.pop_back();
        // Destroying a node forgets its descendants that were also pending.
        std::unique_ptr<Node> owned = n->takeFromParent();
        owned.reset();
    }
}

void Scene::forget(const Node& node) { std::erase(pendingNodes_, &node); }
void Scene::forget(const Component& component) { std::erase(pendingComponents_, &component); }

}  // namespace sl
