#pragma once
// An opacity for a node and everything below it (groups multiply down the tree), and whether
// the subtree takes part in input: interactable off makes its buttons ignore taps,
// blocksRaycasts off lets taps pass through it to what lies below.
#include "platform/core/Component.h"

namespace sl {

class AlphaGroup : public Component {
  public:
    AlphaGroup() = default;
    explicit AlphaGroup(float alpha) : alpha_(alpha) {}

    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace sl
