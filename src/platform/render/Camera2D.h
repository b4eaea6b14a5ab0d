#pragma once
// The story camera: orthographic, looking at world nodes (those under no Canvas) at 100
// pixels per world unit. Its node's world position is the centre of the view and its node's
// rotation the roll; orthographicSize is half the visible height in world units (5.12 shows
// a 1024-pixel background's full height). World nodes are drawn before every canvas.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class Camera2D : public Component {
  public:
    static constexpr float defaultOrthographicSize = 5.12f;

    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    // Cameras with a lower depth draw first.
    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }
    // The colour the screen is cleared to before the first camera draws.
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    // World → screen pixels (y down) for a screen of this size.
    Affine worldToScreen(Vec2 screenSize) const;
    Vec2 screenToWorld(Vec2 screenPoint, Vec2 screenSize) const;

  private:
    float orthographicSize_ = defaultOrthographicSize;
    int depth_ = 0;
    Color background_ = Color::black();
};

}  // namespace sl
