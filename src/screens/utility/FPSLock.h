#pragma once
// Paces the game's frames when created: vertical sync off, at most TargetFPS frames a second.
#include "platform/core/Component.h"

namespace sl {

class FPSLock : public Component {
  public:
    int TargetFPS = 60;

  protected:
    void awake() override;
};

}  // namespace sl
