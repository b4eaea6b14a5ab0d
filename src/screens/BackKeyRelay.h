#pragma once
// Raises "Control.BackPressed" on the device's back key (Escape on desktop) while the scene
// lives, for scenes whose currency bar does not do it.
#include "platform/core/Component.h"

namespace sl {

class BackKeyRelay : public Component {
  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    int listener_ = 0;
};

}  // namespace sl
