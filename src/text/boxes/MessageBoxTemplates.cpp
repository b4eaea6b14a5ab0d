/*
 * Builds the bubbles as node trees and hands back the box component with its pointers set.
 * buildFrame makes the shared root and the collapsed background; buildBubble adds text and a name
 * plate for the speech and chat kinds, while the narration box adds text alone and so ignores
 * titles. The positions and sizes set here are what the box and its background later capture as
 * their layout, so they must be in place before the box is first used.
 */
#include "text/boxes/MessageBoxTemplates.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/GenericMessageBoxBackground.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl {
namespace {

// Nine-slice borders of each picture, in its pixels (see the SVG sources).
constexpr Borders speechBorders{92, 84, 52, 52};
constexpr Borders narrationBorders{60, 60, 60, 60};
constexpr Borders plateBorders{36, 30, 36, 30};
// Narration grows down from the upper third: this much text reaches the lower edge.
constexpr float narrationMaxTextHeight = 620;

Sprite uiSprite(const char* file, Borders border) {
    Sprite sprite(Engine::current().service<Renderer>().loadTexture(FontLibrary::assetFolder() +
                                                                    "/UI/" + file));
    sprite.border = border;
    return sprite;
}

Image& addSliced(Node& node, const char* file, Borders border, Color color = Color::white()) {
    auto& image = node.addComponent<Image>(uiSprite(file, border));
    image.setType(ImageType::sliced);
    image.setColor(color);
    image.setRaycastTarget(false);
    return image;
}

// A text node: its label and its story text, anchored at its top.
MessageBoxText& addText(Node& node, float fontSize, Color color, HorizontalAlign align,
                        bool story) {
    auto& label = node.addComponent<RichTextLabel>();
    label.setFontSize(fontSize);
    label.setColor(color);
    label.setAlignment(align, VerticalAlign::top);
    auto& text = node.addComponent<MessageBoxText>();
    // A name plate skips this and is left with no processors, so ShowText puts the name on its
    // label at once.
    if (story) Engine::current().service<TextProcessorLibrary>().configureStoryText(text);
    return text;
}

// The frame every bubble shares: a root anchored at its top middle with an alpha group, and
// a background whose body grows downwards from the top.
template <class Box>
Box& buildFrame(Node& parent, const char* name, float width, const char* art, Borders border) {
    Node& root = parent.createChild(name);
    // Switched off first, so the box is never active while its parts and pointers are still
    // missing.
    root.setActive(false);
    root.setPivot({0.5f, 1});
    root.setSize({width, GenericMessageBoxBackground::defaultSize});
    root.addComponent<AlphaGroup>();
    Node& bg = root.createChild("background");
    bg.setSize({width, 0});
    Node& body = bg.createChild("body");
    body.setPivot({0.5f, 1});
    body.setSize({width, 0});  // collapsed until the first text grows it
    addSliced(body, art, border);
    auto& background = bg.addComponent<GenericMessageBoxBackground>();
    // The size animation acts on the body while mirroring flips bg; left unset, the background
    // would animate its own node instead.
    background.boxBody = &body;
    auto& box = root.addComponent<Box>();
    box.background = &background;
    return box;
}

template <class Box>
Box& buildBubble(Node& parent, const char* name, const BubbleLook& look) {
    Box& box = buildFrame<Box>(parent, name, look.width, "speech_bubble.png", speechBorders);
    // Text measuring 100 gives a body of 100 × 1.2 + 110 = 230; at the default limit of 400 it
    // reaches 590.
    box.MinimumHeight = 110;  // the tail takes the lowest 44 units of the body
    Node& content = box.node().createChild("content");
    content.setPivot({0.5f, 1});
    // This leaves 65 units on either side before the shift of 8 below, so the default width of 860
    // gives the text 730.
    content.setSize({look.width - 130, 100});
    box.contentText = &addText(content, look.fontSize, look.textColor, HorizontalAlign::left, true);
    box.contentText->maxHeight = look.maxTextHeight;
    box.contentTextPosition_Left = {8, -42};
    box.contentTextPosition_Right = {-8, -42};
    // Matches the box's initial isLeft_, so a bubble whose direction is never set still has its
    // text in place.
    content.setLocalPosition(box.contentTextPosition_Left);

    Node& title = box.node().createChild("title");
    title.setSize({300, 72});
    // The sign matters, because placeTitle grows a plate at x <= 0 to the right. A width of 860
    // gives -240 and the chat's 700 gives -160; widths above 380 keep it negative.
    title.setLocalPosition({-look.width / 2 + 190, 22});
    addSliced(title, "name_plate.png", plateBorders, look.plateColor);
    auto& titleText =
        addText(title, look.fontSize * 0.85f, Color::white(), HorizontalAlign::center, false);
    titleText.TextLabel()->setBold(true);
    titleText.TextLabel()->setAlignment(HorizontalAlign::center, VerticalAlign::middle);
    box.titleText = &titleText;
    // The plate may grow from 300 to 560 in an 860 wide bubble, and to 540 in a 700 wide one.
    box.TitleMaxWidth = std::min(look.width - 160, 560.0f);
    return box;
}

}  // namespace

GenericMessageBox& buildSpeechBubble(Node& parent, const BubbleLook& look) {
    return buildBubble<GenericMessageBox>(parent, "MessageBox", look);
}

IMMessageBox& buildChatBubble(Node& parent, const BubbleLook& look) {
    return buildBubble<IMMessageBox>(parent, "IMMessageBox", look);
}

GenericMessageBox& buildNarrationBox(Node& parent, float width) {
    auto& box = buildFrame<GenericMessageBox>(parent, "NarrationBox", width, "narration_box.png",
                                              narrationBorders);
    box.MinimumHeight = 96;
    Node& content = box.node().createChild("content");
    content.setPivot({0.5f, 1});
    content.setSize({width - 120, 100});
    Color cream{0.97f, 0.92f, 0.83f, 1};
    box.contentText = &addText(content, 38, cream, HorizontalAlign::center, true);
    box.contentText->TextLabel()->setItalic(true);
    // At this limit the body is 620 × 1.2 + 96 = 840 high.
    box.contentText->maxHeight = narrationMaxTextHeight;
    // Both sides share one place, so SetDirection mirrors the art but leaves the text centred.
    box.contentTextPosition_Left = box.contentTextPosition_Right = {0, -48};
    content.setLocalPosition(box.contentTextPosition_Left);
    return box;
}

}  // namespace sl
