#pragma once
// The choice button of interactive scenes: a choice that can also be switched off by the
// scene (`interactable`).
#include "dialogs/choices/ChoiceButton.h"

namespace sl {

class InteractiveChoiceButton : public ChoiceButton {
  public:
    bool interactable = true;
};

}  // namespace sl
