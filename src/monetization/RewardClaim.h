#pragma once
// One reward claim to the game server (the daily gift, the first-login refill): one at a
// time, the connecting indicator while it runs, and the failures both share: a refusal or a
// transport error warns with a resend; a reply that is not JSON warns with a restart.
#include <functional>

#include "server/APICall.h"
#include "server/records/ServerRecords.h"

namespace sl {

class RewardClaim {
  public:
    using Send = std::function<void(StringCallback done, StringCallback error)>;
    using Granted = std::function<void(const DailyRewardAPI& reply)>;

    explicit RewardClaim(Send send) : send_(std::move(send)) {}
    bool underWay() const { return underWay_; }
    // Ignored while a claim is under way; `granted` runs on "200".
    void start(Granted granted);
    // Gives up a claim that could not be sent (offline).
    void abandon() { underWay_ = false; }
    // Called for every reply, before it is read (analytics).
    std::function<void()> onReply;

  private:
    void send();
    void answered(const std::string& body);

    Send send_;
    Granted granted_;
    bool underWay_ = false;
};

}  // namespace sl
