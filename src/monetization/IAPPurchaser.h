#pragma once
// Purchases: registers every offer with the store, fills in their prices, starts purchases
// and sends every paid purchase's receipt to the game server; only when the server accepts
// it are the goods granted and the store's transaction confirmed, so a purchase stays pending
// (and is delivered again at the next start) until then. A purchase delivered again from an
// earlier run is settled from the server's account instead of being added: the server may
// have granted it before the game was stopped, and grants each transaction once.
// Lives for the whole run; a later duplicate removes itself.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "monetization/IAPOfferEntry.h"
#include "platform/core/Singleton.h"
#include "platform/services/Store.h"

namespace sl {

class IAPPurchaser : public PersistentSingleton<IAPPurchaser>, public StoreListener {
  public:
    // The purchaser, or null (with a log line) before one was made.
    static IAPPurchaser* Instance();
    // The store purchases go through; the game installs it before the purchaser starts.
    static void setStore(StoreService* store);

    std::vector<std::shared_ptr<IAPOfferEntry>> iapOfferList = defaultIAPOffers();

    bool IsInitialized() const { return initialized_; }
    void InitializePurchasing();
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
    bool purchaseInProgress() const { return inProgress_ > 0; }

    void OnInitialized() override;
    void OnInitializeFailed(const std::string& reason) override;
    PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
    void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override;

    // The promotional popup's shortage offers: activates the first-time combo (once per
    // installation, for 7 days) and says whether to show it instead of the key or gem offer.
    static bool activateComboOffer();

  protected:
    void awake() override;
    void start() override;

  private:
    Routine sendPurchaseToServer(std::shared_ptr<IAPOfferEntry> offer, StorePurchase purchase,
                                 bool deliveredAgain);
    void answered(const std::shared_ptr<IAPOfferEntry>& offer, const StorePurchase& purchase,
                  bool deliveredAgain, const std::string& body);
    void granted(const std::shared_ptr<IAPOfferEntry>& offer, const StorePurchase& purchase,
                 bool deliveredAgain);
    void settleFromAccount();
    void endPurchase(const StorePurchase& purchase);
    void resend(std::shared_ptr<IAPOfferEntry> offer, StorePurchase purchase, bool deliveredAgain);

    // Replies that arrive after the purchaser is gone find this expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool initialized_ = false;
    int inProgress_ = 0;
    // The product bought in this run and not yet delivered.
    std::string awaiting_;
    // Transactions whose receipt is being sent, so a restore does not send one twice.
    std::set<std::string> sending_;
};

}  // namespace sl
