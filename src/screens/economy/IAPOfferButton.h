#pragma once
// One offer's button (store panel, promotional popup): shows the store's price once the store
// is ready, buys on a tap, and takes no taps while any purchase runs.
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace sl {

class IAPOfferEntry;
class RichTextLabel;

class IAPOfferButton : public Component {
  public:
    std::string productId;  // which offer of the purchaser's list it sells
    std::shared_ptr<IAPOfferEntry> iapOffer;
    RichTextLabel* priceText = nullptr;  // the child "price" when unset
    bool isPromotional = false;
    bool enabled = true;

    void Purchase();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void showPrice();
    void setEnabled(bool on);
    bool waitingForStore_ = false;
};

// The purchaser's offer with that product id (the built-in list when there is no purchaser).
std::shared_ptr<IAPOfferEntry> findOffer(const std::string& productId);

}  // namespace sl
