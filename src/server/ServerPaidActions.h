#pragma once
// Paid choices bought from the game server: the gate, the connecting overlay, the user-action
// request and its result codes. The diamonds are taken locally only on "200"; "201" (already
// bought) takes the choice without a charge. One purchase at a time: a tap while one is in
// flight does nothing, so nothing is charged twice.
#include "dialogs/choices/PaidActionGateway.h"

namespace sl {

class ServerPaidActions final : public PaidActionGateway {
  public:
    // Plays the purchase chime; the scene connects it to its sound player.
    std::function<void()> playPurchaseSound;

    bool getPaidActionByKey(const PaidActionRequest& action) const override;
    void doPayGem(const PaidActionRequest& action, std::function<void()> take) override;
    bool purchaseInFlight() const { return inFlight_; }

  private:
    void onAnswer(const PaidActionRequest& action, const std::function<void()>& take,
                  const std::string& body);
    bool inFlight_ = false;
};

}  // namespace sl
