/*
 * Takes a purchase from the request to the granted goods, with the game server's answer deciding.
 * BuyProductID hands the product to the store, which reports back through ProcessPurchase or
 * OnPurchaseFailed; a routine sends the receipt of a paid one, and the reply passes through
 * answered and, if accepted, granted. awaiting_ tells a purchase of this run from a redelivery,
 * sending_ holds the transactions on their way, and inProgress_ counts open purchases. A path that
 * raises the count must lower it again, or purchaseInProgress stays true.
 */
#include "monetization/IAPPurchaser.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/json/JsonReader.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "content/LocalizationManager.h"
#include "server/ServerDialogs.h"
#include "state/ComboExpireCheck.h"
#include "server/URLHandler.h"
#include "server/endpoints/RewardCalls.h"
#include "server/endpoints/StartupCalls.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Returns a reference so that setStore can assign through it. The pointer is null until then, and
// nothing here deletes it.
StoreService*& store() {
    static StoreService* s = nullptr;
    return s;
}

void raise(std::string_view event, const void* sender) {
    EventCenter::instance().RaiseEvent(event, sender);
}

}  // namespace

IAPPurchaser* IAPPurchaser::Instance() {
    if (!instance()) logError("IAPPurchaser Instance not instantiate!");
    return instance();
}

void IAPPurchaser::setStore(StoreService* s) {
    store() = s;
}

void IAPPurchaser::awake() {
    claimInstance();
}

void IAPPurchaser::start() {
    // Only the instance that holds the claim registers; a duplicate would otherwise initialize the
    // store again with itself as the listener.
    if (instance() == this && !initialized_) InitializePurchasing();
}

void IAPPurchaser::InitializePurchasing() {
    if (!store()) {
        logError("IAPPurchaser : no store");
        return;
    }
    std::vector<ProductDefinition> products;
    // Only offers in the list at this moment are registered, so entries have to be added before
    // this runs.
    for (const auto& offer : iapOfferList) products.push_back({offer->IAPID, offer->productType});
    store()->initialize(std::move(products), *this);
}

void IAPPurchaser::OnInitialized() {
    // Set before the event, so a listener that checks IsInitialized or buys at once finds the
    // purchaser ready.
    initialized_ = true;
    for (const auto& offer : iapOfferList)
        if (const StoreProduct* p = store()->product(offer->IAPID)) offer->PriceText = p->localizedPriceString;
    raise(EventNames::IAPStoreInited, this);
}

void IAPPurchaser::OnInitializeFailed(const std::string& reason) {
    logError("OnInitializeFailed InitializationFailureReason:{}", reason);
}

void IAPPurchaser::BuyProductID(const std::string& productId) {
    // Counted and announced before the checks, so a refused purchase also raises a start and an
    // end, and listeners see matching pairs.
    ++inProgress_;
    raise(EventNames::IAPPurchaseStart, this);
    ServerDialogs::installed().setConnecting(true);
    if (initialized_) {
        for (const StoreProduct& p : store()->products()) logInfo("Store product: {}", p.localizedTitle);
        const StoreProduct* product = store()->product(productId);
        if (product && product->availableToPurchase) {
            logInfo("Purchasing product asychronously: '{}'", productId);
            // Noted before the store is called: if the store delivered within that call,
            // ProcessPurchase would otherwise take the purchase for a redelivery.
            awaiting_ = productId;
            store()->initiatePurchase(productId);
            return;
        }
        logError("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    } else {
        logError("BuyProductID FAIL. Not initialized.");
    }
    // Reached only when nothing was handed to the store, so the count and the connecting state are
    // undone here. Otherwise that is left to the receipt's outcome or to OnPurchaseFailed.
    --inProgress_;
    ServerDialogs::installed().setConnecting(false);
    raise(EventNames::IAPPurchaseEnd, this);
}

void IAPPurchaser::RestorePurchases() {
    if (!initialized_) {
        logError("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (!store()->supportsRestore()) {
        logError("RestorePurchases FAIL. Not supported on this platform. Current = desktop");
        return;
    }
    logInfo("RestorePurchases started ...");
    // The flag is only logged; restored purchases are handled in ProcessPurchase like other
    // deliveries.
    store()->restoreTransactions([](bool ok) {
        logInfo("RestorePurchases continuing: {}. If no further messages, no purchases available to restore.",
                ok ? "True" : "False");
    });
}

PurchaseProcessingResult IAPPurchaser::ProcessPurchase(const StorePurchase& purchase) {
    auto offer = std::find_if(iapOfferList.begin(), iapOfferList.end(),
                              [&](const auto& o) { return o->IAPID == purchase.productId; });
    if (offer == iapOfferList.end()) {
        logError("ProcessPurchase: FAIL. Unrecognized product: '{}'", purchase.productId);
        return PurchaseProcessingResult::Complete;
    }
    logInfo("ProcessPurchase: PASS. Product: '{}'", purchase.productId);
    // insert reports false when this transaction is already being sent. Such a delivery starts no
    // second routine and changes no counter.
    if (!sending_.insert(purchase.transactionId).second) return PurchaseProcessingResult::Pending;
    // After a buy, awaiting_ equals the delivered id, so this is false and the note is cleared.
    // The same product delivered at startup meets an empty awaiting_, so this is true and the
    // purchase is settled from the account.
    const bool deliveredAgain = awaiting_ != purchase.productId;
    if (!deliveredAgain) awaiting_.clear();
    else ++inProgress_;  // a purchase from an earlier run (or a restore) runs like a new one
    startRoutine(sendPurchaseToServer(*offer, purchase, deliveredAgain));
    // Pending keeps the transaction open with the store; granted confirms it once the server has
    // accepted the receipt.
    return PurchaseProcessingResult::Pending;
}

void IAPPurchaser::OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
    logWarning("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", product.id,
               purchaseFailureReasonName(reason));
    Analytics::send("purchase_fail", {{"product", product.id},
                                      {"failreason", std::string(purchaseFailureReasonName(reason))}});
    // A failure of some other product leaves the note alone, so the awaited purchase is still
    // recognized as new.
    if (awaiting_ == product.id) awaiting_.clear();
    // The check keeps the count from going below zero when a failure arrives that was never
    // counted.
    if (inProgress_ > 0) --inProgress_;
    ServerDialogs::installed().setConnecting(false);
    raise(EventNames::IAPPurchaseEnd, this);
    ServerDialogs::installed().showWarning(
        LocalizationManager::Instance().GetLocalizedValue("iap_paymentCancel_title"),
        LocalizationManager::Instance().GetLocalizedValue("iap_paymentCancel_msg"), {});
}

// Offer and purchase are taken by value, because the routine runs on across its waits after the
// caller's references have ended.
Routine IAPPurchaser::sendPurchaseToServer(std::shared_ptr<IAPOfferEntry> offer, StorePurchase purchase,
                                           bool deliveredAgain) {
    co_await RealSeconds{2};
    // A purchase can be delivered before the login has finished, so this waits frame by frame,
    // without a time limit, for the token, the account and the game data. Meanwhile the id stays
    // in sending_ and blocks a second send.
    while (GameData::myToken.empty() || !GameData::accountData || !GameData::getInstance())
        co_await NextFrame{};
    if (!ServerFailures::isConnectingToInternet([this, offer, purchase, deliveredAgain] {
            resend(offer, purchase, deliveredAgain);
        })) {
        // Frees the transaction id: the callback given to the connectivity check goes through
        // resend, which gives up while the id is still in sending_.
        endPurchase(purchase);
        ServerDialogs::installed().setConnecting(false);
        raise(EventNames::IAPPurchaseEnd, this);
        co_return;
    }
    API_SendIAPReceipt::Call(purchase.receipt, [this, alive = std::weak_ptr<bool>(alive_), offer, purchase,
                                                deliveredAgain](const std::string& body) {
        if (!alive.expired()) answered(offer, purchase, deliveredAgain, body);
    });
}

void IAPPurchaser::resend(std::shared_ptr<IAPOfferEntry> offer, StorePurchase purchase, bool deliveredAgain) {
    if (!sending_.insert(purchase.transactionId).second) return;  // a restore sent it meanwhile
    // endPurchase had taken this purchase off the count, so a resend is counted and announced
    // afresh. deliveredAgain is passed on unchanged, so the way of settling stays the same.
    ++inProgress_;
    raise(EventNames::IAPPurchaseStart, this);
    startRoutine(sendPurchaseToServer(std::move(offer), std::move(purchase), deliveredAgain));
}

void IAPPurchaser::answered(const std::shared_ptr<IAPOfferEntry>& offer, const StorePurchase& purchase,
                            bool deliveredAgain, const std::string& body) {
    Result<CommonAPI> reply = json::read<CommonAPI>(body);
    auto again = [this, offer, purchase, deliveredAgain] { resend(offer, purchase, deliveredAgain); };
    if (reply && reply->result_code == ResultCode::ok) {
        granted(offer, purchase, deliveredAgain);
        return;
    }
    // Nothing is granted and the purchase stays pending; the warning's button sends again.
    endPurchase(purchase);
    ServerDialogs::installed().setConnecting(false);
    raise(EventNames::IAPPurchaseEnd, this);
    // Only a body that could not be read as a reply is searched for the token text. That case gets
    // its own dialog without a resend; other refusals get the warning that carries one.
    if (!reply && body.find("token error") != std::string::npos) {
        ServerFailures::showTokenError();
        return;
    }
    ServerFailures::showWarningText(body, again);
}

void IAPPurchaser::granted(const std::shared_ptr<IAPOfferEntry>& offer, const StorePurchase& purchase,
                           bool deliveredAgain) {
    // A purchase of this run adds its amounts locally, while a redelivered one takes the server's
    // totals. If the server's 15 keys already include a redelivered 5, adding them again would
    // show 20.
    if (deliveredAgain) settleFromAccount();
    else offer->PurchaseSuccess();
    // Comes after the grant, because a confirmed transaction is not delivered again; a stop before
    // this line leaves the purchase pending.
    store()->confirmPendingPurchase(purchase.transactionId);
    if (GameData::accountData) GameData::accountData->is_pay_user = true;
    endPurchase(purchase);
    ServerDialogs::installed().setConnecting(false);
    raise(EventNames::IAPPurchaseEnd, this);
    ServerDialogs::installed().showWarning(
        "Payment Success!", "Thank you very much and your transaction has been processed successfully!", {});
}

// Shared by success, refusal and a missing connection. Erasing the id is what lets a resend or a
// new delivery of the same transaction through.
void IAPPurchaser::endPurchase(const StorePurchase& purchase) {
    sending_.erase(purchase.transactionId);
    if (inProgress_ > 0) --inProgress_;
}

void IAPPurchaser::settleFromAccount() {
    APICall call = StartupCalls::getAccount();
    URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm, [this, alive = std::weak_ptr<bool>(alive_)](
                                                                          const std::string& body) {
        if (alive.expired()) return;
        Result<GetAccountAPI> account = json::read<GetAccountAPI>(body);
        GameData* data = GameData::getInstance();
        // If any of the three is missing, the local counts stay as they were; the transaction is
        // confirmed by granted regardless of this reply.
        if (!account || !data || !GameData::accountData) {
            logError("IAPPurchaser : the account could not be read again; the counts update at the next start");
            return;
        }
        // Totals replace the local values instead of being added, and the other fields of the
        // fresh account are ignored. Both are written before initCurrencyData and the event, so
        // listeners are told last.
        GameData::accountData->gem_count = account->gem_count;
        GameData::accountData->key_count = account->key_count;
        data->initCurrencyData();
        raise(EventNames::CurrencyValueUpdated, this);
    });
}

bool IAPPurchaser::activateComboOffer() {
    // A missing key reads as "true" and counts as the first shortage. That call stores "false" and
    // an expiry 7 days ahead, so later calls neither restart nor extend the offer and just return
    // CheckCombo's answer. Without a preference store nothing is activated.
    if (PreferenceStore* prefs = GamePlayerStore::preferenceStore();
        prefs && prefs->getString(GameDataKeys::GAME_DATA_FIRST_TIME_OUT_OF_RESOURCE_KEY, "true") == "true") {
        prefs->setString(GameDataKeys::GAME_DATA_FIRST_TIME_OUT_OF_RESOURCE_KEY, "false");
        prefs->setString(GameDataKeys::GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY,
                         formatUtcTime(utcNow() + std::chrono::days(7)));
    }
    return ComboExpireCheck::CheckCombo();
}

}  // namespace sl
