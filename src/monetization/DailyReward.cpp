/*
 * Keeps the daily claims and the refresh countdown current on each update, and takes the player
 * from the gift box to the granted keys. A tap leads through an optional confirmation to a
 * rewarded video and then to the reward popup, after which ClaimReward asks the server. The reply
 * adjusts the key count, the claims left and the refresh time, and the next update works from
 * those values. Account and configuration are shared through GameData, and update does nothing
 * until both exist.
 */
#include "monetization/DailyReward.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "monetization/RewardedVideoAgent.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/services/Analytics.h"
#include "server/ServerDialogs.h"
#include "server/endpoints/RewardCalls.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

DailyReward::DailyReward()
    : claim_([](StringCallback done, StringCallback error) {
          API_UpdateDailyReward::Call(std::move(done), std::move(error));
      }) {
    claim_.onReply = [] { Analytics::send("get_daily_reward_success"); };
}

DailyReward& DailyReward::Instance() {
    if (DailyReward* reward = instance()) return *reward;
    Node& node = Engine::current().scenes().persistentScene().createNode("DailyReward");
    return node.addComponent<DailyReward>();
}

void DailyReward::awake() {
    // A duplicate that cannot claim the instance stops here and leaves the reminder callback as it
    // is.
    if (!claimInstance()) return;
    // What the free-key reminder waits for when the game goes to the background.
    GameData::pauseServices().dailyRewardCountdown = []() -> std::optional<int64_t> {
        // Looked up at call time instead of capturing this, so a call without an instance yields
        // no value. -1 stands for a claim that is ready now.
        DailyReward* reward = instance();
        if (!reward) return std::nullopt;
        return reward->RewardObtainable ? -1 : reward->Countdown;
    };
}

void DailyReward::onDestroy() {
    // Only the owner clears the callback; a duplicate being destroyed must not remove the one
    // still in use.
    if (instance() == this) GameData::pauseServices().dailyRewardCountdown = {};
}

void DailyReward::onEnable() {
    if (GameData::accountData) RewardObtainable = GameData::accountData->daily_reward_times > 0;
}

void DailyReward::update() {
    if (!GameData::accountData || !GameData::gameConfig) return;
    GetAccountAPI& account = *GameData::accountData;
    RewardObtainable = account.daily_reward_times > 0;
    const int32_t maxClaims = GameData::gameConfig->daily_reward_hearts_max_count;
    // With all claims available there is nothing to wait for, and Countdown keeps its last value.
    if (account.daily_reward_times >= maxClaims) return;
    // A time that cannot be parsed falls back to the earliest one, which counts as passed, so the
    // claims are refilled in this same update.
    UtcTime refresh = parseUtcTime(GameData::gameConfig->daily_refresh_time).value_or(earliestUtcTime());
    // Far-apart dates do not fit the counter: clamp rather than wrap.
    int64_t left = (refresh - utcNow()).count();
    Countdown = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    if (Countdown <= 0) {
        // A new day's claims are there at once, before the server is asked.
        Countdown = noCountdown;
        // Sets rather than adds: with a maximum of 3 and 1 claim left the result is 3, not 4. The
        // full count also makes the next update return early instead of refilling again.
        account.daily_reward_times = maxClaims;
        RewardObtainable = maxClaims > 0;
    }
}

void DailyReward::OpenAdsComfirmPopup() {
    // With no stored choice the default "false" leads to the confirmation popup.
    if (GamePlayerStore::loadCustomPlayerData(FREEGIFT_ADS_NOREMINDER, "false") == "true") {
        GetDailyReward();
        return;
    }
    EventCenter::instance().RaiseEvent(EventNames::RequestPopup, this, std::string(ConfirmAdsDialog));
}

void DailyReward::GetDailyReward() {
    if (!RewardObtainable) return;
    Analytics::send("get_daily_reward_pressed");
    RewardedVideoAgent::Instance().PlayRewardVideo(
        VIDEO_REWARD_TYPE::daily_reward, [this](const std::string& result) {
            // Only the result done opens the reward popup; other results show the warning and
            // leave the claims untouched.
            if (result != RewardedVideoAgent::done) {
                ServerDialogs::installed().showWarning(
                    "No Ads", "There are no ads available now, Please try again later!", {});
                return;
            }
            ShowHeartRewardPopup();
        });
}

void DailyReward::ShowHeartRewardPopup() {
    EventCenter::instance().RaiseEvent(EventNames::RequestPopup, this, std::string(DailyRewardDialog));
}

void DailyReward::ClaimReward(std::function<void(int32_t added)> granted) {
    if (claim_.underWay()) return;
    // The whole call is handed over as the callback. The claim has not started yet, so a repeat is
    // not stopped by the check above.
    if (!ServerFailures::isConnectingToInternet([this, granted] { ClaimReward(granted); })) return;
    claim_.start([granted](const DailyRewardAPI& reply) {
        GameData* data = GameData::getInstance();
        // The reply carries a total, not an increment: 12 keys here and 15 in the reply give 3,
        // while 10 in the reply gives -2, which becomes 0 below.
        int32_t added = data ? reply.result.key - data->getUserKey() : 0;
        // The server's total only ever raises the count here.
        if (added > 0) data->addUserKeyData(added);
        else added = 0;
        if (GameData::accountData) GameData::accountData->daily_reward_times -= 1;
        // An empty time in the reply keeps the one already known.
        if (!reply.result.daily_refresh_time.empty() && GameData::gameConfig)
            GameData::gameConfig->daily_refresh_time = reply.result.daily_refresh_time;
        if (granted) granted(added);
    });
}

std::string DailyReward::countdownText(int32_t seconds) {
    seconds = std::max(seconds, 0);
    // 11109 seconds hold 3 full hours and 185 full minutes; 185 % 60 leaves 5, and 9 seconds
    // remain, giving "3h5m9s".
    return fmt::format("{}h{}m{}s", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace sl
