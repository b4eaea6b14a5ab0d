#pragma once
// A component that draws its node. The renderer walks the scene in sibling order and calls
// draw on every enabled Drawable of every active node, UI under a Canvas and the world through
// the story camera. Drawables with raycastTarget on also catch taps (see platform/input).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/DrawContext.h"

namespace sl {

class DrawState;

class Drawable : public Component {
  public:
    virtual void draw(DrawContext& context) = 0;
    // Mixes into `state` what this drawable would draw in `frame` (besides its node's
    // placement and size, which the renderer adds) and marks the pictures it would show as on
    // screen, so that a frame equal to the last one need not be drawn again. False when it
    // cannot tell: frames with it are always drawn.
    virtual bool addDrawState(DrawState& /*state*/, std::uint64_t /*frame*/) const { return false; }

    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    // Whether a point in the node's local units is on this drawable; by default the node's
    // UI rectangle (see nodeRect).
    virtual bool hitTest(Vec2 local, bool inWorld) const;

    // The node's UI rectangle in local units: size around the pivot.
    static RectF nodeRect(const Node& node);

  private:
    bool raycastTarget_ = true;
};

}  // namespace sl
