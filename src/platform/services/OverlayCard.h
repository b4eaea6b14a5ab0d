#pragma once
// The full-screen cards the desktop stand-ins draw over the game (the store's buy sheet, the
// house advert): a dimmed screen, a panel with a title, a text and a footer line, and up to
// two buttons. Built on its own canvas above everything, on a node that survives scene
// changes; destroy `root` to close it.
#include <string_view>

#include "platform/core/Math.h"

namespace sl {

class Button;
class Engine;
class Node;
class RichTextLabel;

struct OverlayCard {
    Node* root = nullptr;
    RichTextLabel* title = nullptr;
    RichTextLabel* text = nullptr;
    RichTextLabel* footer = nullptr;
    Button* primary = nullptr;    // null when no text was given
    Button* secondary = nullptr;  // null when no text was given
};

OverlayCard buildOverlayCard(Engine& engine, std::string_view name, Color panelColor,
                             std::string_view primaryText, std::string_view secondaryText);

}  // namespace sl
