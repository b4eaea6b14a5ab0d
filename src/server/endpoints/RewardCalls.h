#pragma once
// The reward and receipt calls: the common fields, plus the receipt for a purchase.
#include <string>

#include "server/APICall.h"
#include "server/records/ServerRecords.h"

namespace sl {

struct API_UpdateDailyReward {
    using Response = DailyRewardAPI;
    static constexpr const char* APINAME = "/Quoria/update_daily_reward_api.php";
    static APICall CreateAPICall();
    static void Call(StringCallback doneCallback, StringCallback errorCallback = {});
};

struct API_UpdateDailyLoginReward {
    using Response = DailyRewardAPI;
    static constexpr const char* APINAME = "/Quoria/update_daily_login_reward_api.php";
    static APICall CreateAPICall();
    static void Call(StringCallback doneCallback, StringCallback errorCallback = {});
};

struct API_SendIAPReceipt {
    using Response = CommonAPI;
    static constexpr const char* APINAME = "/Quoria/send_iap_receipt_api.php";
    static APICall CreateAPICall(const std::string& receiptData);
    // A network failure reaches `doneCallback` with the error text.
    static void Call(const std::string& receiptData, StringCallback doneCallback);
};

}  // namespace sl
