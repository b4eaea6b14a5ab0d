#pragma once
// The root of a UI tree. Its children are laid out on a 1080×1920 portrait reference scaled to
// fit the window (the reference is always wholly visible, centred; a window of another shape
// shows more canvas on the long side). The canvas origin is the middle of the window, y up.
// The renderer sets the canvas node's size to the visible area in canvas units every frame,
// so full-screen children can stretch to it. Canvases draw after the world, lowest
// sortingOrder first (equal orders: active scene before the surviving one, then tree order).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class Canvas : public Component {
  public:
    static constexpr Vec2 referenceSize{1080, 1920};

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit for a screen of this size.
    static float scaleFor(Vec2 screenSize);

  private:
    int sortingOrder_ = 0;
};

}  // namespace sl
