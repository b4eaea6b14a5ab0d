/*
 * Builds and sends the two reward claims and the purchase receipt through APICaller. The reward
 * forms carry the common fields alone and differ just in their URL, so the server must tell the
 * claims apart by address.
 */
#include "server/endpoints/RewardCalls.h"

#include "server/APICaller.h"
#include "server/ServerAddress.h"

namespace sl {

APICall API_UpdateDailyReward::CreateAPICall() {
    return {ServerAddress::url(APINAME), ServerAddress::commonFields()};
}

void API_UpdateDailyReward::Call(StringCallback doneCallback, StringCallback errorCallback) {
    APICaller::Instance().DoAPICall(CreateAPICall(), std::move(doneCallback),
                                    std::move(errorCallback));
}

APICall API_UpdateDailyLoginReward::CreateAPICall() {
    return {ServerAddress::url(APINAME), ServerAddress::commonFields()};
}

void API_UpdateDailyLoginReward::Call(StringCallback doneCallback, StringCallback errorCallback) {
    APICaller::Instance().DoAPICall(CreateAPICall(), std::move(doneCallback),
                                    std::move(errorCallback));
}

APICall API_SendIAPReceipt::CreateAPICall(const std::string& receiptData) {
    APICall call{ServerAddress::url(APINAME), ServerAddress::commonFields()};
    // The receipt is added unchanged, after the common fields.
    call.PostForm.emplace_back("receipt_data", receiptData);
    return call;
}

void API_SendIAPReceipt::Call(const std::string& receiptData, StringCallback doneCallback) {
    // The error callback is left empty, since this call offers its caller one callback for both
    // outcomes.
    APICaller::Instance().DoAPICall(CreateAPICall(receiptData), std::move(doneCallback), {});
}

}  // namespace sl
