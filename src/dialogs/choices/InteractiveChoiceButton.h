#pragma once
// The choice button of interactive scenes: a hotspot in the story world whose presenter tests
// taps itself, so whether it takes one is its own `interactable` flag, not a button's.
#include "dialogs/choices/ChoiceButton.h"

namespace sl {

class InteractiveChoiceButton : public ChoiceButton {
  public:
    bool interactable = true;

    bool IsClickable() const override { return interactable && !isTaken(); }
};

}  // namespace sl
