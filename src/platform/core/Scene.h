#pragma once
// A scene: a named tree of nodes. Nothing in it wakes until the scene is live (activated by
// the scene manager); removals asked for during a frame happen at its end.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Node.h"

namespace sl {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The hidden node above the scene's top-level nodes.
    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    Node& createNode(std::string name) { return root_->createChild(std::move(name)); }
    Node& addNode(std::unique_ptr<Node> node) { return root_->addChild(std::move(node)); }
    // "top/child/grandchild" from the top-level nodes.
    Node* find(std::string_view path) const { return root_->find(path); }
    Node* findInDescendants(std::string_view name) const { return root_->findInDescendants(name); }

    bool isLive() const { return live_; }
    // Wakes every active node: awake and onEnable, top to bottom in sibling order.
    void goLive();

    // Frame work, called by the engine.
    void collectUpdatable(std::vector<Component*>& out) const;
    void forEachComponent(const std::function<void(Component&)>& f) const;
    void scheduleDestroy(Node& node);
    void scheduleDestroy(Component& component);
    void processDestroyed();

private:
    friend class Node;
    void forget(const Node& node);
    void forget(const Component& component);

    std::string name_;
    std::unique_ptr<Node> root_;
    std::vector<Node*> pendingNodes_;
    std::vector<Component*> pendingComponents_;
    bool live_ = false;
};

}  // namespace sl
