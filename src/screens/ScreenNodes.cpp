/*
 * Lookups and setters that tolerate absence: a missing node or component makes a setter do nothing
 * and a reader return null or an empty string, so screens can call them without checks.
 */
#include "screens/ScreenNodes.h"

#include "content/LocalizationManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {

Node* findSceneNode(std::string_view name) {
    SceneManager& scenes = Engine::current().scenes();
    if (Node* node = scenes.find(name)) return node;
    // The active scene is searched in depth before the persistent one, so its nested node wins
    // when both have the name.
    if (Node* node = scenes.activeScene().findInDescendants(name)) return node;
    return scenes.persistentScene().findInDescendants(name);
}

void setChildActive(Node& parent, std::string_view path, bool active) {
    if (Node* child = parent.find(path)) child->setActive(active);
}

void setChildText(Node& parent, std::string_view path, std::string_view text) {
    Node* target = path.empty() ? &parent : parent.find(path);
    if (!target) return;
    // A node without a RichTextLabel is left alone; no label is added.
    if (auto* label = target->getComponent<RichTextLabel>()) label->setText(text);
}

void onChildClick(Node& parent, std::string_view path, std::function<void()> action) {
    Node* child = parent.find(path);
    // Adds to the button's actions and replaces none, so calling it twice makes one click run
    // both.
    if (auto* button = child ? child->getComponent<Button>() : nullptr) button->onClick.add(std::move(action));
}

std::string childText(const Node& parent, std::string_view path) {
    const Node* target = path.empty() ? &parent : parent.find(path);
    if (!target) return {};
    auto* label = target->getComponent<RichTextLabel>();
    return label ? label->text() : std::string();
}

std::string localized(std::string_view key) {
    return LocalizationManager::Instance().GetLocalizedValue(key);
}

void setCurrencyBarInteractable(bool interactable) {
    Node* bar = findSceneNode("CurrencyBar");
    if (!bar) return;
    // Only a bar that already has an AlphaGroup is affected.
    if (auto* group = bar->getComponent<AlphaGroup>()) group->setInteractable(interactable);
}

}  // namespace sl
