#pragma once
// The body of a bubble: a rectangle whose height grows to the text with a short springy
// animation and shrinks away again, and which is mirrored for speakers on the right.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace sl {

class Node;

class GenericMessageBoxBackground : public Component {
  public:
    static constexpr int defaultSize = 247;

    // Settings.
    Node* boxBody = nullptr;  // the rectangle whose size is animated; this node when unset
    float animationDuration = 0.3f;
    int boxHeight = defaultSize;  // the height ShowBox grows to
    Ease showEase = Ease::outBack;
    Ease hideEase = Ease::outExpo;

    // The left side keeps the art as drawn; the right side mirrors it.
    void SetDirection(bool left);
    // Grows (or shrinks) the body to boxHeight; a running size animation stops first.
    void ShowBox();
    // Shrinks the body to no height.
    void HideBox();

    Vec2 boxBodySize() const { return boxBodySize_; }

  protected:
    void awake() override;

  private:
    void capture();
    void animateTo(Vec2 size, Ease ease);

    Vec2 boxBodySize_{0, 0};
    Vec2 transformScale_{1, 1};
    bool captured_ = false;
};

}  // namespace sl
