#pragma once
// Small helpers the screens share: finding a scene's named node, showing children by
// relative path, filling a label, and the localized text of a key.
#include <functional>
#include <string>
#include <string_view>

namespace sl {

class Node;

// A top-level node of the active scene (then the surviving one), else the first descendant
// of the active scene with that name; null when there is none.
Node* findSceneNode(std::string_view name);
// Activates or deactivates the child at `path` when it exists.
void setChildActive(Node& parent, std::string_view path, bool active);
// Sets the text of the label at `path` (the node itself for an empty path).
void setChildText(Node& parent, std::string_view path, std::string_view text);
// Adds a click action to the button at `path` when there is one.
void onChildClick(Node& parent, std::string_view path, std::function<void()> action);
// The label's text at `path`, or empty.
std::string childText(const Node& parent, std::string_view path);
// The text of a localization key in the current language.
std::string localized(std::string_view key);
// Makes the scene's currency bar ("CurrencyBar", when the scene has one) take taps or not.
void setCurrencyBarInteractable(bool interactable);

}  // namespace sl
