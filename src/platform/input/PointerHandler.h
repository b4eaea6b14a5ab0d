#pragma once
// Components that want taps implement this next to Component (as Button does). The input
// service finds the topmost node under the pointer and gives the event to the nearest handler
// on that node or above it.
#include "platform/core/Math.h"

namespace sl {

class Node;

struct PointerEvent {
    // Screen pixels, origin top-left.
    Vec2 position;
    // The node that was hit (the handler may sit above it).
    Node* target = nullptr;
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    // Pressed and released over the same handler.
    virtual void onPointerClick(const PointerEvent& /*event*/) {}
};

}  // namespace sl
