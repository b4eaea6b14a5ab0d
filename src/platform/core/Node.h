#pragma once
// A named node of a scene tree: placement relative to its parent, a UI rectangle, an active
// flag, children in sibling order (which is draw order) and components.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class Scene;

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and tree ---
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Null for a top-level node of a scene and for a detached node.
    Node* parent() const;
    Scene* scene() const { return scene_; }
    std::span<const std::unique_ptr<Node>> children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const;

    Node& addChild(std::unique_ptr<Node> child);
    Node& createChild(std::string name);
    // Moves this node under another (null: to the top of its scene). With keepWorldPlacement
    // the node stays where it is on screen; without, its local placement is kept.
    void setParent(Node* parent, bool keepWorldPlacement = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isAncestorOf(const Node& other) const;

    // A direct-child path such as "dialog/box/text"; inactive nodes are found too.
    Node* find(std::string_view path) const;
    // Depth-first search of the descendants by name.
    Node* findInDescendants(std::string_view name) const;
    // Slash-separated path from the top of the scene, for log lines.
    std::string path() const;

    // --- activation ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // --- placement (local to the parent; rotation in degrees, counter-clockwise) ---
    Vec2 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec2 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s) { localScale_ = s; }
    Affine localTransform() const { return Affine::trs(localPosition_, localRotation_, localScale_); }
    Affine worldTransform() const;
    Vec2 position() const { return worldTransform().apply({0, 0}); }
    void setPosition(Vec2 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec2 lossyScale() const;

    // --- UI rectangle: size in canvas units, pivot 0..1 from the bottom-left ---
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 p) { pivot_ = p; }

    // --- components ---
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attachComponent(std::move(owned));
        return ref;
    }
    Component& attachComponent(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (includeInactive || ch->activeSelf())
                if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_)
            if (includeInactive || ch->activeSelf()) ch->getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent())
            if (auto* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

    // Removes the node (and its subtree) at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyRequested_; }

private:
    friend class Scene;
    friend class Component;
    std::unique_ptr<Node> takeFromParent();
    void setSceneRecursive(Scene* scene);
    bool isLive() const;
    void activateTree();
    void deactivateTree();
    void destroyComponent(Component& c);
    void placeWorld(const Affine& world);

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec2 localPosition_{0, 0};
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    Vec2 size_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
    bool activeSelf_ = true;
    bool isSceneRoot_ = false;
    bool destroyRequested_ = false;
};

}  // namespace sl
