#pragma once
// A tappable UI element: calls its click listeners when pressed and released over it while it
// and every alpha group above it are interactable.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/PointerHandler.h"

namespace sl {

// Listeners called in the order they were added; one may add or remove listeners (itself
// included) while they are called.
class ClickListeners {
  public:
    int add(std::function<void()> listener);
    void remove(int id);
    void clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }
    void invoke(const Component& owner);

  private:
    struct Entry {
        int id;
        std::function<void()> call;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

class Button : public Component, public PointerHandler {
  public:
    ClickListeners onClick;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // The flag, the component being enabled and active, and the alpha groups above.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    // Clicks as a tap would (nothing when not interactable).
    void click();

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;

  protected:
    void onDisable() override { pressed_ = false; }

  private:
    bool interactable_ = true;
    bool pressed_ = false;
};

// Whether the alpha groups on a node and above it let it be used.
bool groupsAllowInteraction(const class Node& node);

}  // namespace sl
