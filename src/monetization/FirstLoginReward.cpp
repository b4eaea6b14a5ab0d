/*
 * Requests the refill popup while the account is flagged as a first login, and sends the claim
 * that settles it. The total in the reply is turned into a difference, applied to the local count
 * and passed to the caller; clearing the flag stops further popup requests.
 */
#include "monetization/FirstLoginReward.h"

#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "server/endpoints/RewardCalls.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

FirstLoginReward::FirstLoginReward()
    : claim_([](StringCallback done, StringCallback error) {
          API_UpdateDailyLoginReward::Call(std::move(done), std::move(error));
      }) {}

void FirstLoginReward::requestPopupIfDue() {
    if (GameData::accountData && GameData::accountData->is_first_login)
        EventCenter::instance().RaiseEvent(EventNames::RequestPopup, nullptr,
                                           std::string(HeartRecoverDialog));
}

void FirstLoginReward::Claim(std::function<void(int32_t change)> granted) {
    claim_.start([granted](const DailyRewardAPI& reply) {
        GameData* data = GameData::getInstance();
        // May be negative: 8 keys here and 5 in the reply give -3.
        int32_t change = data ? reply.result.key - data->getUserKey() : 0;
        if (data) data->addUserKeyData(change);
        if (GameData::accountData) GameData::accountData->is_first_login = false;
        // Comes after the change was added, so the stored amount is the new count.
        if (PreferenceStore* prefs = GamePlayerStore::preferenceStore(); prefs && data)
            prefs->setInt(GameDataKeys::PREVIOUS_KEY_AMOUNT, data->getUserKey());
        if (granted) granted(change);
    });
}

}  // namespace sl
