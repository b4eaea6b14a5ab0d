#pragma once
// What the store sells: one entry per product, naming how it is sold and what it grants.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Store.h"

namespace sl {

class IAPOfferEntry {
  public:
    virtual ~IAPOfferEntry() = default;

    std::string PriceText;  // the store's localized price, once it is ready
    std::string IAPID;
    ProductType productType = ProductType::Consumable;
    std::string analyticsParaName;
    std::string analyticsParaValue_DoPurchase;
    std::string analyticsParaValue_Success;

    // Logs the purchase start and asks the purchaser to buy.
    void DoPurchase();
    // Grants the goods, raises "Currency.Updated" and logs the success.
    virtual void PurchaseSuccess();

  protected:
    virtual void grant() {}
};

class IAPOfferEntry_Diamond : public IAPOfferEntry {
  public:
    int32_t DiamondAmount = 0;

  protected:
    void grant() override;
};

class IAPOfferEntry_Heart : public IAPOfferEntry {
  public:
    int32_t HeartAmount = 0;

  protected:
    void grant() override;
};

// Keys first, then diamonds.
class IAPOfferEntry_Combo : public IAPOfferEntry {
  public:
    int32_t HeartAmount = 0;
    int32_t DiamondAmount = 0;

  protected:
    void grant() override;
};

// The eight catalogue products and the first-time combo ("combo.mirel.iap": 10 keys and 30
// diamonds), in the order the store panel lists them.
std::vector<std::shared_ptr<IAPOfferEntry>> defaultIAPOffers();

}  // namespace sl
