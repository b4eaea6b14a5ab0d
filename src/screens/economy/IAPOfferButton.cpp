/*
 * Ties a button to one store offer, found by product id. awake resolves the offer and the price
 * label, then shows the price at once or when the store reports that it is ready. While enabled,
 * the component follows the start and end of purchases and locks its button in between, whichever
 * offer is being bought. A tap reaches Purchase, which checks the lock, the offer and the store
 * before it starts to buy.
 */
#include "screens/economy/IAPOfferButton.h"

#include <any>

#include "monetization/IAPOfferEntry.h"
#include "monetization/IAPPurchaser.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/services/Analytics.h"
#include "screens/ToastText.h"
#include "screens/system/BusListening.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

constexpr int initedId = 1, startId = 2, endId = 3;

}  // namespace

std::shared_ptr<IAPOfferEntry> findOffer(const std::string& productId) {
    // Built on the first call and kept, so repeated lookups return the same shared entries.
    static const auto builtIn = defaultIAPOffers();
    const auto& offers = IAPPurchaser::instance() ? IAPPurchaser::instance()->iapOfferList : builtIn;
    for (const auto& offer : offers)
        if (offer->IAPID == productId) return offer;
    // An unknown id gives null, which callers must expect; among duplicates the first entry wins.
    return nullptr;
}

void IAPOfferButton::awake() {
    if (!iapOffer) iapOffer = findOffer(productId);
    if (!priceText)
        if (Node* price = node().find("price")) priceText = price->getComponent<RichTextLabel>();
    if (!iapOffer) logError("IAPOfferButton on {}: no offer \"{}\"", node().path(), productId);
    if (auto* button = node().getComponent<Button>()) button->onClick.add([this] { Purchase(); });
    if (IAPPurchaser* purchaser = IAPPurchaser::instance(); purchaser && purchaser->IsInitialized()) {
        showPrice();
        return;
    }
    // This listener lives from awake to onDestroy, not from enable to disable, so the price also
    // arrives while the button is hidden. The flag tells onDestroy whether it is still registered.
    waitingForStore_ = true;
    listen(EventNames::IAPStoreInited, this, initedId, [this](const void*, const std::any&) {
        // stopListening comes last, so the callback does nothing more after its own removal.
        showPrice();
        waitingForStore_ = false;
        stopListening(EventNames::IAPStoreInited, this, initedId);
    });
}

void IAPOfferButton::onDestroy() {
    if (waitingForStore_)
        stopListening(EventNames::IAPStoreInited, this, initedId);
}

void IAPOfferButton::onEnable() {
    listen(EventNames::IAPPurchaseStart, this, startId, [this](const void*, const std::any&) { setEnabled(false); });
    listen(EventNames::IAPPurchaseEnd, this, endId, [this](const void*, const std::any&) { setEnabled(true); });
    // A purchase that started while the button was hidden still holds it.
    if (IAPPurchaser* purchaser = IAPPurchaser::instance()) setEnabled(!purchaser->purchaseInProgress());
}

void IAPOfferButton::onDisable() {
    stopListening(EventNames::IAPPurchaseStart, this, startId);
    stopListening(EventNames::IAPPurchaseEnd, this, endId);
}

// Purchase tests the flag as well, so the lock also holds for calls that do not come through the
// Button.
void IAPOfferButton::setEnabled(bool on) {
    enabled = on;
    if (auto* button = node().getComponent<Button>()) button->setInteractable(on);
}

void IAPOfferButton::showPrice() {
    // The purchaser's own entry carries the price (one made before it used the built-in list).
    if (IAPPurchaser::instance() && !productId.empty())
        if (auto offer = findOffer(productId)) iapOffer = std::move(offer);
    // With an empty price the label keeps the text it has.
    if (priceText && iapOffer && !iapOffer->PriceText.empty()) priceText->setText(iapOffer->PriceText);
}

void IAPOfferButton::Purchase() {
    if (!enabled || !iapOffer) return;
    // A store that never started (no receipt secret, no store on this platform) would take the
    // tap in silence: the player is told instead.
    if (IAPPurchaser* purchaser = IAPPurchaser::instance(); !purchaser || !purchaser->IsInitialized()) {
        if (ToastText* toast = ToastText::Instance()) toast->ShowText_Localizated("store_unavailable");
        return;
    }
    iapOffer->DoPurchase();
    // Sent once DoPurchase has been called, whatever its outcome: it counts attempts, not
    // completed purchases.
    if (isPromotional) Analytics::send("purchase_promotional", {{"product", iapOffer->IAPID}});
}

}  // namespace sl
