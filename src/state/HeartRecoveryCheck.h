#pragma once
// Drives the free-key timer when the app starts and each time it comes back from the
// background, and asks for the key-refill popup when keys grew while the player was away.
// One per process: a second one destroys itself.
#include "platform/core/Singleton.h"

namespace sl {

class HeartRecoveryCheck : public PersistentSingleton<HeartRecoveryCheck> {
  public:
    // The popup kind raised with "Popup.Request" when keys grew.
    static constexpr const char* HeartRecoverDialog = "HeartRecoverDialog";

    void CheckRecovery();
    void SaveKeyAmount();

  protected:
    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;
};

}  // namespace sl
