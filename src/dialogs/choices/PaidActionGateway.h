#pragma once
// How a paid choice is bought: the one seam between the choice buttons and the game server.
// The server connection implements it (connectivity gate, overlay, the user-action request
// and its result codes); until then the authoring gateway takes every paid choice without
// charging, as the authoring environment without a signed-in account does.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace sl {

struct PaidActionRequest {
    int bookID = 0;
    int chapterID = 0;
    std::string actionType;     // "text_choice", "image_choice", "interactive_choice"
    std::string actionContent;  // the choice key "row_" + des_id + "_choice_" + choice_id
    int price = 0;              // diamonds
};

class PaidActionGateway {
  public:
    virtual ~PaidActionGateway() = default;
    // The account already bought this action in this book and chapter (free from then on).
    virtual bool getPaidActionByKey(const PaidActionRequest& action) const = 0;
    // Buys the action; `take` runs (at once or later, at most once) when the choice is to be
    // taken. Nothing is charged locally before the server confirms.
    virtual void doPayGem(const PaidActionRequest& action, std::function<void()> take) = 0;
};

// Takes every paid choice for free: logs the price, plays sound effect 0, takes the choice.
class AuthoringPaidActions final : public PaidActionGateway {
  public:
    // Plays sound effect 0 (the purchase chime); the scene connects it to its sound player.
    std::function<void()> playPurchaseSound;

    bool getPaidActionByKey(const PaidActionRequest&) const override { return false; }
    void doPayGem(const PaidActionRequest& action, std::function<void()> take) override;
};

// The gateway the choice buttons use: the authoring one unless the game installs another.
class PaidActions : public EngineService {
  public:
    PaidActionGateway& gateway() { return installed_ ? *installed_ : authoring_; }
    AuthoringPaidActions& authoring() { return authoring_; }
    // Null goes back to the authoring gateway. The caller keeps the gateway alive.
    void install(PaidActionGateway* gateway) { installed_ = gateway; }

  private:
    AuthoringPaidActions authoring_;
    PaidActionGateway* installed_ = nullptr;
};

}  // namespace sl
