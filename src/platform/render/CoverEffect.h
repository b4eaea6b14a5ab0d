#pragma once
// A full-screen cover for story transitions, with one parameter: cutoff 0 leaves the picture
// as drawn, 1 covers it completely, and values between cover part of it with a soft diagonal
// wipe that runs from the top-left corner to the bottom-right. While enabled on an active
// node it is drawn over the world and over every canvas whose sortingOrder is not above its
// own (so overlays such as a loading screen stay on top).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class DrawContext;

class CoverEffect : public Component {
  public:
    float cutoff() const { return cutoff_; }
    void setCutoff(float c) { cutoff_ = c < 0 ? 0 : (c > 1 ? 1 : c); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // Width of the soft edge as a share of the screen diagonal.
    float softness() const { return softness_; }
    void setSoftness(float s) { softness_ = s < 0.001f ? 0.001f : s; }

    // Called by the renderer.
    void drawCover(DrawContext& context, Vec2 screenSize) const;

  private:
    float cutoff_ = 0;
    Color color_ = Color::black();
    int sortingOrder_ = 0;
    float softness_ = 0.25f;
};

}  // namespace sl
