/*
 * Lays out a café conversation as a tree of nodes and plays it from one director component.
 * buildBubblesDemo creates the canvas, the message boxes and the choice buttons and stores
 * pointers to them in the director, which must be complete before the director's start() launches
 * play(). From there coroutines carry the scene: play() brings on the boxes and ends by popping in
 * the choices, and a click goes through choose() to answer(), which ends by popping them in again.
 */
#include "app/demos/BubblesDemo.h"

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxTemplates.h"

#ifndef STORYLOOM_BOOKS_DIR
// Used when the build defines no books folder; being relative, it is resolved against the working
// directory.
#define STORYLOOM_BOOKS_DIR "books"
#endif

namespace sl {
namespace {

constexpr const char* narration =
    "Rain taps on the café window. A year has passed since the letters stopped.";
constexpr const char* leftLine =
    "You came back. After all this time, you just <b>walk in</b> "
    "and order the usual?";
constexpr const char* rightLine =
    "I <i>had</i> to see you, Mia. <color=#C2185B>There's something I never told you.</color>";
// An entry serves twice, as the button's label and as the line Mia speaks after the click, so the
// index passed to choose() must be a position in this array. Its length has to match the
// director's buttons array.
constexpr std::array<const char*, 3> choices{"Tell me now.", "I'm not ready to hear it.",
                                             "<b>Walk out</b> into the rain"};

// Runs the scene: the narration, then each bubble sliding in and typing out, then the choices.
class BubblesDemoDirector : public Component {
  public:
    // The three boxes and the buttons are filled in by buildBubblesDemo after the component is
    // added. The routines use them without a null check.
    GenericMessageBox* narrationBox = nullptr;
    GenericMessageBox* left = nullptr;
    GenericMessageBox* right = nullptr;
    std::array<Node*, 3> buttons{};
    // True from an accepted click until answer() has brought the choices back.
    bool choosing_ = false;

    // A choice is answered by Mia, then the choices come back.
    void choose(std::size_t index) {
        // The buttons stay active while they shrink, so a second click can still arrive; without
        // this check two answers would run at once and share the left bubble.
        if (choosing_) return;
        choosing_ = true;
        startRoutine(answer(index));
    }

  protected:
    void start() override { startRoutine(play()); }

  private:
    // The index is taken by value because the routine outlives the click that started it. The flag
    // `said` lives in the coroutine's frame, so the callback given to Show may set it by reference
    // while the routine is suspended.
    Routine answer(std::size_t index) {
        auto& tweens = engine().service<TweenManager>();
        for (Node* b : buttons) tweens.scale(*b, 0.0f, 0.2).setEase(Ease::inCubic);
        bool said = false;
        left->Show(choices[index], "Mia", [&] { said = true; });
        co_await WaitUntil{[&] { return said; }};
        co_await Seconds{0.6};
        popChoices();
        // Nothing is awaited between popChoices() and this line, so a button can already be
        // clicked while it is still growing.
        choosing_ = false;
    }

    // Serves both the first appearance and each return after an answer. The scale is set to zero
    // explicitly because on the first call the buttons are inactive but not yet shrunk. The delays
    // are 0, 0.12 and 0.24 seconds, so with 0.3 seconds of growth the last button is done after
    // 0.54 seconds.
    void popChoices() {
        auto& tweens = engine().service<TweenManager>();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->setActive(true);
            buttons[i]->setLocalScale({0, 0});
            tweens.scale(*buttons[i], 1.0f, 0.3)
                .setEase(Ease::outBack)
                .setDelay(0.12 * static_cast<double>(i));
        }
    }

    // The narration is not waited for: the left bubble sets off half a second after it begins,
    // however much of it has appeared. The two bubbles are chained, each one's callback setting a
    // flag that the next WaitUntil watches.
    Routine play() {
        narrationBox->node().setActive(true);
        narrationBox->Show(narration, "");
        co_await Seconds{0.5};
        bool leftShown = false;
        enter(*left, -700, [&] { left->Show(leftLine, "Mia", [&] { leftShown = true; }); });
        co_await WaitUntil{[&] { return leftShown; }};
        co_await Seconds{0.4};
        bool rightShown = false;
        enter(*right, 700, [&] { right->Show(rightLine, "Leo", [&] { rightShown = true; }); });
        co_await WaitUntil{[&] { return rightShown; }};
        popChoices();
    }

    // Slides a bubble in from one side, then calls `shown` to put its text in.
    void enter(GenericMessageBox& box, float fromX, std::function<void()> arrived) {
        Node& n = box.node();
        // The place given by buildBubblesDemo is the target, so it has to be read before the node
        // is moved. The left bubble rests at x = -50 and starts from -750; the right one rests at
        // 50 and starts from 750.
        Vec2 rest = n.localPosition();
        n.setLocalPosition({rest.x + fromX, rest.y});
        // Activated only after the move, so the box is not seen at its resting place before it
        // slides in.
        n.setActive(true);
        engine()
            .service<TweenManager>()
            .moveLocal(n, rest, 0.35)
            .setEase(Ease::outCubic)
            .onComplete(std::move(arrived));
    }
};

void addBackground(Node& canvas) {
    Node& bg = canvas.createChild("background");
    // Covers the portrait screen, cropped at the sides; at the 540×960 window one picture
    // pixel is one screen pixel, which the software renderer copies fastest.
    bg.setSize({2048, 2048});
    auto texture = Engine::current().service<Renderer>().loadTexture(
        std::string(STORYLOOM_BOOKS_DIR) + "/book_1/images/backgrounds/bg_cafe.png");
    auto& image = bg.addComponent<Image>(Sprite(texture));
    image.setDrawEmptyAsColor(true);  // a warm brown when the picture is missing
    image.setColor(texture ? Color::white() : Color{0.55f, 0.42f, 0.35f, 1});
    // Keeps the background, which covers the whole screen, from being a target for clicks.
    image.setRaycastTarget(false);
}

Node& addChoice(Node& parent, int index, const char* text, BubblesDemoDirector& director) {
    Node& button = parent.createChild("choice_" + std::to_string(index));
    button.setSize({760, 118});
    // The buttons go downwards in steps of 150, at y = -380, -530 and -680; with a height of 118
    // this leaves a gap of 32 between them.
    button.setLocalPosition({0, -380.f - 150.f * static_cast<float>(index)});
    auto& plate =
        button.addComponent<Image>(Sprite(Engine::current().service<Renderer>().loadTexture(
            FontLibrary::assetFolder() + "/UI/choice_button.png")));
    // The local sprite is a copy, so the border takes effect only once it is set back on the
    // plate. In sliced mode the border keeps the corners unstretched at the button's width.
    Sprite sprite = plate.sprite();
    sprite.border = {54, 50, 54, 50};
    plate.setSprite(sprite);
    plate.setType(ImageType::sliced);
    Node& labelNode = button.createChild("label");
    labelNode.setSize({680, 90});
    auto& label = labelNode.addComponent<RichTextLabel>();
    label.setFontSize(38);
    label.setColor({0.29f, 0.20f, 0.42f, 1});
    label.setAlignment(HorizontalAlign::center, VerticalAlign::middle);
    label.setText(text);
    // The director is captured by reference and must live as long as the button; both hang under
    // the same "dialog" node. The index is copied, since the parameter is gone by the time of a
    // click.
    button.addComponent<Button>().onClick.add(
        [&director, index] { director.choose(static_cast<std::size_t>(index)); });
    // Hidden until popChoices() activates it.
    button.setActive(false);
    return button;
}

}  // namespace

void buildBubblesDemo(Scene& scene) {
    Node& canvas = scene.createNode("Canvas");
    canvas.addComponent<Canvas>();
    addBackground(canvas);

    Node& stage = canvas.createChild("dialog");
    // Added before its boxes exist, because addChoice needs the director for its click handlers.
    auto& director = stage.addComponent<BubblesDemoDirector>();
    director.narrationBox = &buildNarrationBox(stage);
    director.narrationBox->node().setLocalPosition({0, 700});  // below the lamps

    director.left = &buildSpeechBubble(stage, {.plateColor = leftPlateColor});
    director.left->node().setLocalPosition({-50, 420});
    director.left->SetDirection(true);

    director.right = &buildSpeechBubble(stage, {.plateColor = rightPlateColor});
    director.right->node().setLocalPosition({50, 50});
    director.right->SetDirection(false);

    Node& choicesNode = stage.createChild("choices");
    for (std::size_t i = 0; i < choices.size(); ++i)
        director.buttons[i] = &addChoice(choicesNode, static_cast<int>(i), choices[i], director);
}

}  // namespace sl
