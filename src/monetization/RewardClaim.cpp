/*
 * Carries a claim from request to answer. The start method stores the callback and sends; the
 * reply then ends the claim or offers a resend. The under-way flag stays set through a failed send
 * or a refusal, so the resend belongs to the same claim and a second start is ignored meanwhile.
 */
#include "monetization/RewardClaim.h"

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "server/ServerDialogs.h"

namespace sl {

void RewardClaim::start(Granted granted) {
    if (underWay_) return;
    underWay_ = true;
    granted_ = std::move(granted);
    send();
}

void RewardClaim::send() {
    ServerDialogs::installed().setConnecting(true);
    send_([this](const std::string& body) { answered(body); },
          [this](const std::string& error) {
              ServerDialogs::installed().setConnecting(false);
              logWarning("Reward claim failed: {}", error);
              ServerFailures::showDisconnected([this] { send(); });
          });
}

void RewardClaim::answered(const std::string& body) {
    ServerDialogs::installed().setConnecting(false);
    if (onReply) onReply();
    Result<DailyRewardAPI> reply = json::read<DailyRewardAPI>(body);
    if (!reply) {
        logError("Reward claim : the reply is not JSON: {}", reply.error());
        underWay_ = false;
        ServerFailures::showTokenError();
        return;
    }
    if (reply->result_code != ResultCode::ok) {
        ServerFailures::showDisconnected([this] { send(); });
        return;
    }
    // The claim ends here with success; a refusal above returned earlier and left the flag set.
    underWay_ = false;
    if (granted_) granted_(*reply);
}

}  // namespace sl
