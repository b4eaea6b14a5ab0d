/*
 * Turns window and queued events into the state of one frame and into calls on pointer handlers
 * and back listeners. Each input phase, runPhase clears the previous frame's state, lets
 * pollWindow handle what the window reports, then passes the queued events to handle in order. A
 * press hit-tests the draw order, climbs to a handler and keeps it in pressed_; the release reads
 * pressed_ to decide who hears of it and whether it was a click. onDestroyed keeps pressed_ from
 * outliving its component.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/input/HitShape2D.h"
#include "platform/input/PointerHandler.h"
#include "platform/render/Drawable.h"
#include "platform/render/Renderer.h"

namespace sl {
namespace {

// Runs game code from inside event handling. A std::exception is logged and dropped here, so the
// frame's remaining events are still handled.
template <class F>
void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logError("Input: {} failed: {}", what, e.what());
    }
}

// Undoes the item's screen transform, then asks the node's drawables; one enabled raycast target
// that contains the point is enough.
bool uiHit(const DrawItem& item, Vec2 screen) {
    const Vec2 local = item.toScreen.inverse().apply(screen);
    for (const auto& c : item.node->components()) {
        auto* d = dynamic_cast<const Drawable*>(c.get());
        if (d && d->enabled() && d->raycastTarget() && d->hitTest(local, false)) return true;
    }
    return false;
}

// The inverse transform brings the point into the local units that HitShape2D::contains expects.
// Several shapes on one node add up to one area.
bool worldHit(const DrawItem& item, Vec2 screen) {
    const Vec2 local = item.toScreen.inverse().apply(screen);
    for (const auto& c : item.node->components()) {
        auto* s = dynamic_cast<const HitShape2D*>(c.get());
        if (s && s->enabled() && s->contains(local)) return true;
    }
    return false;
}

}  // namespace

Input::Input(Engine& engine) : engine_(engine), renderer_(&engine.service<Renderer>()) {
    engine_.joinPhase(FramePhase::input, *this);
    watchPage(true);
}

Input::~Input() {
    // In the browser build the page's callback holds this object's address, so it has to be
    // withdrawn before the object goes.
    watchPage(false);
    engine_.leavePhase(*this);
}

void Input::setInBackground(bool background) {
    // paused_ changes while the argument is evaluated, before the engine is called, so a repeated
    // report of the same state does nothing, even one made during the pause itself.
    if (background != paused_) engine_.applicationPause(paused_ = background);
}

void Input::press(Vec2 p) {
    queue_.push_back({Event::Kind::pointerPress, p});
}
void Input::release(Vec2 p) {
    queue_.push_back({Event::Kind::pointerRelease, p});
}
void Input::tap(Vec2 p) {
    press(p);
    release(p);
}
void Input::tapNode(const Node& node) {
    renderer_ = &engine_.service<Renderer>();
    // The point is worked out now, not when the event is handled; a node that moves in between may
    // be missed.
    tap(renderer_->screenPointOf(node));
}
void Input::move(Vec2 p) {
    queue_.push_back({Event::Kind::pointerMove, p});
}
void Input::wheel(float notches) {
    queue_.push_back({Event::Kind::wheel, {}, Key::other, {}, notches});
}
void Input::key(Key k) {
    queue_.push_back({Event::Kind::keyPress, {}, k});
}

void Input::type(std::string_view utf8) {
    queue_.push_back({Event::Kind::text, {}, Key::other, std::string(utf8)});
}

bool Input::keyPressed(Key k) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), k) != keysThisFrame_.end();
}

int Input::addBackListener(std::function<void()> listener) {
    backListeners_.push_back({nextListenerId_, std::move(listener)});
    // Returns the id just stored, then advances, so an id is not reused after its listener is
    // removed.
    return nextListenerId_++;
}

void Input::removeBackListener(int id) {
    std::erase_if(backListeners_, [id](const BackListener& l) { return l.id == id; });
}

void Input::runPhase(FramePhase phase) {
    if (phase != FramePhase::input) return;
    keysThisFrame_.clear();
    pressesThisFrame_.clear();
    textThisFrame_.clear();
    wheelThisFrame_ = 0;
    renderer_ = &engine_.service<Renderer>();
    if (readsWindow_ && renderer_->hasWindow()) pollWindow();
    // Handlers may queue more events (a test helper, a replay); those wait for the next frame.
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& e : events) handle(e);
}

void Input::handle(const Event& e) {
    switch (e.kind) {
        case Event::Kind::pointerPress:
            pointerDown(e.position);
            break;
        case Event::Kind::pointerRelease:
            pointerUp(e.position);
            break;
        case Event::Kind::pointerMove:
            pointerPosition_ = e.position;
            break;
        case Event::Kind::wheel:
            wheelThisFrame_ += e.notches;
            break;
        case Event::Kind::keyPress:
            keyDown(e.keyValue);
            break;
        case Event::Kind::text:
            textThisFrame_ += e.text;
            break;
    }
}

Node* Input::hitTest(Vec2 screen) {
    renderer_ = &engine_.service<Renderer>();
    const auto& items = renderer_->refreshDrawOrder().items();
    // Items are in drawing order, so the walk runs backwards to meet the topmost first. Covers and
    // items that do not block raycasts let the point through to what lies beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->cover || !it->blocksRaycasts) continue;
        if (it->inWorld() ? worldHit(*it, screen) : uiHit(*it, screen)) return it->node;
    }
    return nullptr;
}

// Climbs from the hit node to the root and stops at the first active handler. Items drawn beneath
// the hit node are not tried, so a node without any handler above it still swallows the tap.
Input::Handler Input::handlerFor(Node* hit) const {
    for (Node* n = hit; n; n = n->parent()) {
        for (const auto& c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!h || !c->isActiveAndEnabled()) continue;
            // A handler inside a non-interactable group still takes the tap, and ignores it.
            if (!groupsAllowInteraction(*n)) return {};
            return {c.get(), h};
        }
    }
    return {};
}

void Input::pointerDown(Vec2 position) {
    pointerDown_ = true;
    pointerPosition_ = position;
    pressPosition_ = position;
    pressesThisFrame_.push_back(position);
    Node* hit = hitTest(position);
    pressed_ = handlerFor(hit);
    if (pressed_.handler) {
        const PointerEvent event{position, hit};
        guarded("a press handler", [&] { pressed_.handler->onPointerDown(event); });
    }
}

void Input::pointerUp(Vec2 position) {
    pointerDown_ = false;
    pointerPosition_ = position;
    const Handler pressed = pressed_;
    // Cleared before any handler runs, so a second release without a new press finds nothing to
    // call.
    pressed_ = {};
    if (!pressed.handler) return;
    Node* hit = hitTest(position);
    const PointerEvent event{position, hit};
    guarded("a release handler", [&] { pressed.handler->onPointerUp(event); });
    // The release handler may have destroyed things; look again before clicking.
    const Handler over = handlerFor(hitTest(position));
    // A click needs the same component under the pointer as at the press. Pressing on one button
    // and releasing on another gives the first its release, but neither a click.
    if (over.component == pressed.component)
        guarded("a click handler", [&] { pressed.handler->onPointerClick(event); });
}

void Input::keyDown(Key k) {
    keysThisFrame_.push_back(k);
    if (k != Key::back) return;
    // Iterates over a copy because a listener may add or remove listeners; such changes count from
    // the next back press.
    const auto listeners = backListeners_;
    for (const auto& l : listeners)
        if (l.call) guarded("a back key listener", l.call);
}

void Input::onDestroyed(const void* object) {
    if (pressed_.component == object) pressed_ = {};
}

}  // namespace sl
