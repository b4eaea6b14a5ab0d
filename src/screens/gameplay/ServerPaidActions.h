#pragma once
// Paid choices bought from the game server: the reachability gate, the connecting overlay,
// the user-action request, and the answer's code. The diamonds are taken locally only after
// "200"; "201" (bought before) takes the choice without charging; "103" raises NotEnoughGem.
#include <functional>

#include "dialogs/choices/PaidActionGateway.h"

namespace sl {

class ServerPaidActions final : public PaidActionGateway {
  public:
    // The purchase chime (sound effect 0); the scene connects it.
    std::function<void()> playPurchaseSound;

    bool getPaidActionByKey(const PaidActionRequest& action) const override;
    void doPayGem(const PaidActionRequest& action, std::function<void()> take) override;

  private:
    void answered(const std::string& body, const PaidActionRequest& action,
                  const std::function<void()>& take);
    bool inFlight_ = false;
};

}  // namespace sl
