/*
 * Builds the node tree of the mascot in code: a figure with a body and one face per expression, a
 * speech bubble, and the BackPressMascot that drives them. The root is inactive while the parts
 * are made and is switched on at the end, once the mascot's pointers are set. Figure and bubble
 * both start at alpha 0 and wait for the first fadeIn step of a monologue.
 */
#include "characters/BackPressMascotTemplate.h"

#include <string>

#include "characters/BackPressMascot.h"
#include "characters/CharacterHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/FontLibrary.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxTemplates.h"

namespace sl {
namespace {

constexpr Vec2 bodySize{320, 380};  // the art's pixels, drawn one to one
constexpr Vec2 faceSize{200, 130};
constexpr float faceDrop = 65;      // the face's middle below the body's
// These are the expressions the monologue steps ask for; a new number there needs its picture and
// an entry here.
constexpr int expressions[] = {1, 2, 4, 7};

Image& addArt(Node& node, const std::string& file, Vec2 size) {
    node.setSize(size);
    auto& image = node.addComponent<Image>(Sprite(Engine::current().service<Renderer>().loadTexture(
        FontLibrary::assetFolder() + "/Mascot/" + file)));
    // The art takes no touches, so it does not block what lies behind it.
    image.setRaycastTarget(false);
    return image;
}

}  // namespace

BackPressMascot& buildBackPressMascot(Node& parent) {
    Node& root = parent.createChild("BackPressMascot");
    root.setActive(false);
    Node& figure = root.createChild("Pib");
    // Half the body size left and up, (-160, 190), puts the body's lower right corner on the
    // root's origin.
    figure.setLocalPosition({-bodySize.x / 2, bodySize.y / 2});
    auto& shown = figure.addComponent<AlphaGroup>();
    shown.setAlpha(0);
    addArt(figure.createChild("body"), "pib_body.png", bodySize);
    for (int id : expressions) {
        Node& face = figure.createChild("emotion_" + std::to_string(id));
        face.setLocalPosition({0, -faceDrop});
        addArt(face, "pib_emotion_" + std::to_string(id) + ".png", faceSize);
        // Only the resting expression starts visible; the other faces are both transparent and
        // inactive.
        face.addComponent<AlphaGroup>().setAlpha(id == 7 ? 1 : 0);
        face.setActive(id == 7);
    }
    auto& handler = figure.addComponent<CharacterHandler>();

    GenericMessageBox& bubble = buildSpeechBubble(root, {.width = 640, .fontSize = 36,
                                                         .maxTextHeight = 220});
    // A right-hand speaker's bubble: its tail, at the lower right, points down at the lantern.
    bubble.SetDirection(false);
    // Comes to (-480, 660), counted from the same lower right corner as the figure.
    bubble.node().setLocalPosition({-bodySize.x - 160, bodySize.y + 280});
    if (auto* group = bubble.node().getComponent<AlphaGroup>()) group->setAlpha(0);

    auto& mascot = root.addComponent<BackPressMascot>();
    mascot.mascotCharacter = &handler;
    mascot.message = &bubble;
    mascot.figure = &shown;
    root.setActive(true);
    return mascot;
}

}  // namespace sl
