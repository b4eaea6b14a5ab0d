#pragma once
// The daily key refill on the first login of a day (its popup is the screens'): whether the
// popup is due, and the claim its collect button sends. The server's total becomes the local
// count, up or down.
#include <cstdint>
#include <functional>

#include "monetization/RewardClaim.h"

namespace sl {

class FirstLoginReward {
  public:
    // The popup kind raised with "Popup.Request".
    static constexpr const char* HeartRecoverDialog = "HeartRecoverDialog";

    FirstLoginReward();
    // Raises the popup request when the account says this is the day's first login.
    static void requestPopupIfDue();
    // Ignored while a claim is under way; `granted` hears the change of the key count.
    void Claim(std::function<void(int32_t change)> granted);
    bool claimUnderWay() const { return claim_.underWay(); }

  private:
    RewardClaim claim_;
};

}  // namespace sl
