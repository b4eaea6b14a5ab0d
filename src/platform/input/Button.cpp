/*
 * Turns pointer events into listener calls: a click reaches the listeners only if the button, its
 * component state and the alpha groups above it allow it at that moment.
 */
#include "platform/input/Button.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"

namespace sl {

int ClickListeners::add(std::function<void()> listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void ClickListeners::remove(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void ClickListeners::invoke(const Component& owner) {
    // A listener removed during the calls still runs this time, and one added waits for the next
    // click.
    const auto snapshot = listeners_;
    // Read before the calls, since a listener may destroy the owner.
    const std::string where = owner.node().path();
    for (const Entry& entry : snapshot) {
        try {
            // An empty function is skipped; calling it would throw.
            if (entry.call) entry.call();
        } catch (const std::exception& e) {
            logError("Button {}: a click listener failed: {}", where, e.what());
        }
    }
}

bool groupsAllowInteraction(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        for (const auto& c : n->components())
            if (auto* g = dynamic_cast<const AlphaGroup*>(c.get());
                g && g->enabled() && !g->interactable())
                return false;
    return true;
}

bool Button::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && groupsAllowInteraction(node());
}

void Button::click() {
    if (isInteractable()) onClick.invoke(*this);
}

void Button::onPointerDown(const PointerEvent&) {
    pressed_ = isInteractable();
}

void Button::onPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Button::onPointerClick(const PointerEvent&) {
    // Checked again here, so a button disabled between press and release does not fire.
    click();
}

}  // namespace sl
