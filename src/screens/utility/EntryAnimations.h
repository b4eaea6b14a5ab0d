#pragma once
// Entry animations scenes put on nodes: each time the node is switched on it grows from
// nothing, or slides in from an offset back to where it was laid out.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace sl {

class OnEnableAnimation : public Component {
  public:
    float animationDuration = 0.4f;
    float animationStartDelay = 0;
    Ease AnimationEase = Ease::outExpo;

  protected:
    void onEnable() override;
};

class OnEnableMovementAnimation : public Component {
  public:
    float animationDuration = 0.4f;
    float animationStartDelay = 0;
    Ease AnimationEase = Ease::outExpo;
    Vec2 offset{0, 0};
    Vec2 originalPosition() const { return originalPosition_; }

  protected:
    void awake() override;
    void onEnable() override;

  private:
    Vec2 originalPosition_{0, 0};
};

}  // namespace sl
