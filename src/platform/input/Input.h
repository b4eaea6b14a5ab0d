#pragma once
// The input service: reads the window's events (mouse and touch, keys, closing, going to the
// background) or synthetic ones queued by tests, in the input phase of every frame, and sends
// press, release and click to the topmost node under the pointer (UI first, then world nodes
// with hit shapes through the story camera). Inactive nodes, alpha groups that block raycasts
// and alpha groups that are not interactable are honoured. The back key is Escape or the
// phone's back key.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace sl {

class Component;
class Node;
class PointerHandler;
class Renderer;

enum class Key { back, enter, space, backspace, s, other };

class Input : public EngineService {
  public:
    explicit Input(Engine& engine);
    ~Input() override;

    // --- synthetic events, handled in the next input phase in the order given ---
    void press(Vec2 screenPoint);
    void release(Vec2 screenPoint);
    // A press and a release at one point in the same frame: a click.
    void tap(Vec2 screenPoint);
    // Taps the middle of the node as it is drawn now.
    void tapNode(const Node& node);
    // The pointer moves (held or not), as a drag or the mouse does between press and release.
    void move(Vec2 screenPoint);
    // The mouse wheel turns by this many notches (positive: away from the player).
    void wheel(float notches);
    void key(Key key);
    // Text typed on a keyboard (UTF-8), as the window's text input delivers it.
    void type(std::string_view utf8);

    // --- state of this frame ---
    bool keyPressed(Key key) const;
    bool backPressed() const { return keyPressed(Key::back); }
    // The text typed this frame (UTF-8; empty when none).
    const std::string& textThisFrame() const { return textThisFrame_; }
    bool isPointerDown() const { return pointerDown_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    // Where the pointer last went down (it may be up again since).
    Vec2 pressPosition() const { return pressPosition_; }
    // Wheel notches turned this frame (positive: away from the player).
    float wheelThisFrame() const { return wheelThisFrame_; }
    // Where the pointer or a touch went down this frame, in order (for world taps that are
    // tested by hand rather than through handlers).
    const std::vector<Vec2>& pressesThisFrame() const { return pressesThisFrame_; }
    // Called on every back key press, in the order added.
    int addBackListener(std::function<void()> listener);
    void removeBackListener(int id);

    // The topmost node under a screen point that catches taps, or null.
    Node* hitTest(Vec2 screenPoint);

    // Reading the window's events: on by default when a window exists.
    void setReadsWindowEvents(bool on) { readsWindow_ = on; }
    // The game went to the background (or came back): the engine pauses (or resumes) once per
    // change, whether the window's events or the page said it.
    void setInBackground(bool background);

    void runPhase(FramePhase phase) override;
    void onDestroyed(const void* object) override;

  private:
    struct Event {
        enum class Kind { pointerPress, pointerRelease, pointerMove, wheel, keyPress, text } kind;
        Vec2 position;
        Key keyValue = Key::other;
        std::string text{};
        float notches = 0;
    };
    struct Handler {
        Component* component = nullptr;
        PointerHandler* handler = nullptr;
    };
    void pollWindow();
    // The browser build hears of the page being hidden from the page itself (see InputPage.cpp).
    void watchPage(bool on);
    void handle(const Event& event);
    void pointerDown(Vec2 position);
    void pointerUp(Vec2 position);
    void keyDown(Key key);
    Handler handlerFor(Node* hit) const;

    Engine& engine_;
    Renderer* renderer_ = nullptr;
    std::vector<Event> queue_;
    std::vector<Key> keysThisFrame_;
    std::vector<Vec2> pressesThisFrame_;
    std::string textThisFrame_;
    bool readsWindow_ = true;
    bool pointerDown_ = false;
    bool paused_ = false;
    Vec2 pointerPosition_{};
    Vec2 pressPosition_{};
    float wheelThisFrame_ = 0;
    Handler pressed_;
    struct BackListener {
        int id;
        std::function<void()> call;
    };
    std::vector<BackListener> backListeners_;
    int nextListenerId_ = 1;
};

}  // namespace sl
