/*
 * Builds a card as a small node tree in the persistent scene: a canvas root, a dimming plate and a
 * panel holding three labels and up to two buttons. The helpers make coloured plates, centred
 * labels and buttons, and the caller gets pointers to fill in texts and click handlers. The nodes
 * belong to the scene, so all the pointers in the card go stale once root is destroyed.
 */
#include "platform/services/OverlayCard.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {
namespace {

// Above every scene canvas.
constexpr int kOverlayOrder = 10000;

// Sets the node's size and gives it an image without a picture, which setDrawEmptyAsColor makes a
// plain coloured rectangle.
Image& plate(Node& node, Vec2 size, Color color) {
    node.setSize(size);
    auto& image = node.addComponent<Image>();
    image.setDrawEmptyAsColor(true);
    image.setColor(color);
    return image;
}

RichTextLabel& label(Node& parent, std::string_view name, Vec2 size, float y, float fontSize,
                     Color color) {
    Node& node = parent.createChild(std::string(name));
    node.setSize(size);
    node.setLocalPosition({0, y});
    auto& l = node.addComponent<RichTextLabel>();
    l.setFontSize(fontSize);
    l.setColor(color);
    l.setAlignment(HorizontalAlign::center, VerticalAlign::middle);
    l.setWordWrap(true);
    return l;
}

// An empty text makes no node and returns null, so callers must not use the pointer of a button
// they gave no text.
Button* button(Node& panel, std::string_view name, std::string_view text, float x, Color color) {
    if (text.empty()) return nullptr;
    Node& node = panel.createChild(std::string(name));
    node.setLocalPosition({x, -250});
    plate(node, {340, 120}, color);
    label(node, "label", {320, 110}, 0, 44, Color::white()).setText(text);
    return &node.addComponent<Button>();
}

}  // namespace

OverlayCard buildOverlayCard(Engine& engine, std::string_view name, Color panelColor,
                             std::string_view primaryText, std::string_view secondaryText) {
    OverlayCard card;
    Node& root = engine.scenes().persistentScene().createNode(std::string(name));
    root.addComponent<Canvas>().setSortingOrder(kOverlayOrder);
    // Blocks taps to the game below while the card is up.
    Node& dim = root.createChild("Dim");
    // Far larger than the 900 by 760 panel, to cover the screen around it.
    plate(dim, {4000, 4000}, {0, 0, 0, 0.7f});
    dim.addComponent<Button>();
    Node& panel = root.createChild("Panel");
    plate(panel, {900, 760}, panelColor);
    const Color ink{0.16f, 0.12f, 0.24f, 1};
    card.root = &root;
    card.title = &label(panel, "Title", {820, 110}, 260, 60, ink);
    card.text = &label(panel, "Text", {820, 220}, 90, 44, ink);
    card.footer = &label(panel, "Footer", {820, 80}, -70, 36, {0.4f, 0.36f, 0.48f, 1});
    // A single button sits in the middle. Two stand at -200 and 200: their centres are 400 apart
    // and each is 340 wide, which leaves a gap of 60.
    const bool both = !primaryText.empty() && !secondaryText.empty();
    card.secondary = button(panel, "Secondary", secondaryText, both ? -200.f : 0.f, {0.55f, 0.52f, 0.6f, 1});
    card.primary = button(panel, "Primary", primaryText, both ? 200.f : 0.f, {0.42f, 0.25f, 0.72f, 1});
    return card;
}

}  // namespace sl
