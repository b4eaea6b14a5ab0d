/*
 * Keeps a tree in which each node owns its children and components, and runs component hooks as
 * nodes become live and active or stop being so. Moving a node or switching its flag compares that
 * state before and after, and walks the subtree only when it changed. World placement is not
 * stored but computed through parent_ on each request, so a change to a parent needs no update
 * below it. Walks that run hooks go by index and read the size again at each step, because a hook
 * may add to the vectors.
 */
#include "platform/core/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace sl {

Node::Node(std::string name) : name_(std::move(name)) {}

// The order matters: this node's destroy hooks run while its children still exist, then the
// children go from last to first, then the scene drops its references, and only then are the
// components freed.
Node::~Node() {
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->runDestroy();
    // Children go one by one so that their hooks still see a whole parent.
    while (!children_.empty()) {
        // Taken out of the list first, so code that runs during the child's destruction does not
        // find it among the children.
        std::unique_ptr<Node> last = std::move(children_.back());
        children_.pop_back();
        last.reset();
    }
    if (scene_) {
        for (const auto& c : components_) scene_->forget(*c);
        scene_->forget(*this);
    }
    components_.clear();
    if (Engine::exists()) Engine::current().announceDestroyed(this);
}

// Hides the scene's root node from callers; code in this class that needs the real chain uses
// parent_.
Node* Node::parent() const { return parent_ && !parent_->isSceneRoot_ ? parent_ : nullptr; }

Node* Node::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

bool Node::isLive() const { return scene_ && scene_->isLive(); }

// The child must not be null. Parent, scene and list entry are set before activation, so that its
// hooks already see it in place.
Node& Node::addChild(std::unique_ptr<Node> child) {
    Node& ref = *child;
    ref.parent_ = this;
    ref.setSceneRecursive(scene_);
    children_.push_back(std::move(child));
    if (ref.isLive() && ref.activeInHierarchy()) ref.activateTree();
    return ref;
}

Node& Node::createChild(std::string name) { return addChild(std::make_unique<Node>(std::move(name))); }

bool Node::isAncestorOf(const Node& other) const {
    for (const Node* n = other.parent_; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

void Node::setParent(Node* newParent, bool keepWorldPlacement) {
    // Null means the scene's root; a node without a scene has no such target and stays where it
    // is.
    Node* target = newParent ? newParent : (scene_ ? &scene_->root() : nullptr);
    if (!target || target == parent_) return;
    // Such a move would close the parent chain into a ring, and every walk up it would run
    // forever.
    if (target == this || isAncestorOf(*target)) {
        logError("Cannot move node \"{}\" under itself", path());
        return;
    }
    // Both values depend on the old parent, so they are read before the node is detached.
    const Affine world = worldTransform();
    const bool wasActive = isLive() && activeInHierarchy();
    std::unique_ptr<Node> self = takeFromParent();
    // A node with no parent is owned by a pointer outside the tree, so there is no ownership to
    // pass on here.
    if (!self) {
        logError("Node \"{}\" has no owner to move from", name_);
        return;
    }
    parent_ = target;
    setSceneRecursive(target->scene_);
    target->children_.push_back(std::move(self));
    if (keepWorldPlacement) placeWorld(world);
    const bool nowActive = isLive() && activeInHierarchy();
    // A move between two active places runs no hooks at all.
    if (wasActive && !nowActive) deactivateTree();
    if (!wasActive && nowActive) activateTree();
}

// Hands ownership to the caller and clears parent_, but leaves scene_ as it was; the caller has to
// set it anew.
std::unique_ptr<Node> Node::takeFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Node>& n) { return n.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const int from = siblingIndex();
    // The node itself is in the list, so the upper bound is at least 0. Indices outside the range
    // go to the nearest end.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    // Rotating shifts only the nodes between the two places. Moving A from 0 to 2 in A B C D gives
    // B C A D.
    if (from < to)
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
    else if (from > to)
        std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
}

void Node::setAsLastSibling() {
    if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// Takes one path part per round. An empty path gives this node, and among siblings of the same
// name the first wins.
Node* Node::find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Node* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        at = next;
    }
    return const_cast<Node*>(at);
}

Node* Node::findInDescendants(std::string_view name) const {
    for (const auto& c : children_) {
        // A child's whole subtree is searched before its next sibling, so a deep match can win
        // over a later direct child.
        if (c->name_ == name) return c.get();
        if (Node* found = c->findInDescendants(name)) return found;
    }
    return nullptr;
}

std::string Node::path() const {
    std::string out = name_;
    for (const Node* n = parent(); n; n = n->parent()) out = n->name_ + "/" + out;
    return out;
}

bool Node::activeInHierarchy() const {
    // Goes through parent_, so the scene root's flag counts too.
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent both states are false, so only the flag changes and no hooks run.
    const bool was = isLive() && activeInHierarchy();
    activeSelf_ = active;
    const bool now = isLive() && activeInHierarchy();
    if (was && !now) deactivateTree();
    if (!was && now) activateTree();
}

// Components come before children. The active state is checked again at each step because a hook
// may switch this node or an ancestor off.
void Node::activateTree() {
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy(); ++i) {
        Component& c = *components_[i];
        if (c.destroyRequested_) continue;
        if (!c.awoken_) c.runAwake();
        // Checked after awake, which may have disabled the component or the node.
        if (c.enabled_ && activeInHierarchy()) c.runEnable();
    }
    for (std::size_t i = 0; i < children_.size() && activeInHierarchy(); ++i)
        if (children_[i]->activeSelf_) children_[i]->activateTree();
}

void Node::deactivateTree() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->runDisable();
        components_[i]->stopAllRoutines();
    }
    // Children switched off by their own flag were not active before, so they have nothing to
    // undo.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->deactivateTree();
}

void Node::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

Component& Node::attachComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.node_ = this;
    components_.push_back(std::move(component));
    // On an inactive node the hooks wait until activateTree reaches the component.
    if (isLive() && activeInHierarchy()) {
        ref.runAwake();
        if (ref.enabled_ && activeInHierarchy()) ref.runEnable();
    }
    return ref;
}

// The reference is dead after this call: the hook runs first, the scene forgets the component, and
// the erase frees it.
void Node::destroyComponent(Component& c) {
    c.runDestroy();
    if (scene_) scene_->forget(c);
    std::erase_if(components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Node::destroy() {
    if (destroyRequested_) return;
    destroyRequested_ = true;
    if (scene_) scene_->scheduleDestroy(*this);
}

Affine Node::worldTransform() const {
    return parent_ ? parent_->worldTransform() * localTransform() : localTransform();
}

void Node::setPosition(Vec2 world) {
    // Undoes the parent's transform: with a parent at (10, 0) and scale 2, world (14, 0) becomes
    // local (2, 0).
    localPosition_ = parent_ ? parent_->worldTransform().inverse().apply(world) : world;
}

float Node::rotation() const {
    float r = localRotation_;
    for (const Node* n = parent_; n; n = n->parent_) r += n->localRotation_;
    return r;
}

void Node::setRotation(float worldDegrees) {
    localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec2 Node::lossyScale() const {
    Vec2 s = localScale_;
    // Multiplies scales per axis and ignores the rotations between levels.
    for (const Node* n = parent_; n; n = n->parent_) s = s * n->localScale_;
    return s;
}

// Splits a matrix back into position, rotation and scale. For a = 0, b = 2, c = -3, d = 0 the x
// scale is 2, the determinant 6, the y scale 6 / 2 = 3 and the angle 90 degrees. The x scale is
// never negative, so a mirrored matrix gets a negative y scale. Skew has no field to hold it and
// is dropped.
void Node::placeWorld(const Affine& world) {
    const Affine local = parent_ ? parent_->worldTransform().inverse() * world : world;
    const float sx = std::hypot(local.a, local.b);
    const float det = local.a * local.d - local.b * local.c;
    localPosition_ = {local.tx, local.ty};
    localRotation_ = radToDeg(std::atan2(local.b, local.a));
    localScale_ = {sx, sx != 0 ? det / sx : 0.0f};
}

}  // namespace sl
