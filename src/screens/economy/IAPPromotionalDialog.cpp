/*
 * Opens a popup when a key or gem shortage is reported, with one offer and one line of text chosen
 * for that shortage. Both events pass through onShortage, which resets the contents, picks the
 * offer and opens the popup. isShowDialog records the intended state, and the end of the closing
 * animation checks it before it clears the contents.
 */
#include "screens/economy/IAPPromotionalDialog.h"

#include <any>

#include "monetization/IAPPurchaser.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/services/Analytics.h"
#include "screens/ScreenNodes.h"
#include "screens/economy/IAPDialogHandler.h"
#include "screens/system/BusListening.h"
#include "screens/system/ScalePresentation.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

constexpr int keyId = 11, gemId = 12;

}  // namespace

void IAPPromotionalDialog::awake() {
    PopupDialog::awake();
    Node& root = node();
    if (!ComboOfferObject) ComboOfferObject = root.find("ComboOfferObject");
    if (!GemOfferObject) GemOfferObject = root.find("GemOfferObject");
    if (!KeyOfferObject) KeyOfferObject = root.find("KeyOfferObject");
    if (!NoGemTextObject) NoGemTextObject = root.find("NoGemTextObject");
    if (!NoKeyTextObject) NoKeyTextObject = root.find("NoKeyTextObject");
    onChildClick(root, "moreOfferBtn", [this] { MoreOfferBtn(); });
    onChildClick(root, "closeBtn", [this] { ClosePopup(); });
    // Has to follow the lookups above, since it works on the pointers they fill.
    hideAll();
    hideAtOnce(root);
}

void IAPPromotionalDialog::onEnable() {
    PopupDialog::onEnable();
    listen(EventNames::NotEnoughKey, this, keyId, [this](const void*, const std::any&) {
                        onShortage(KeyOfferObject, NoKeyTextObject);
                    });
    listen(EventNames::NotEnoughGem, this, gemId, [this](const void*, const std::any&) {
                        onShortage(GemOfferObject, NoGemTextObject);
                    });
}

void IAPPromotionalDialog::onDisable() {
    PopupDialog::onDisable();
    stopListening(EventNames::NotEnoughKey, this, keyId);
    stopListening(EventNames::NotEnoughGem, this, gemId);
}

void IAPPromotionalDialog::onShortage(Node* offer, Node* text) {
    // A second shortage can arrive while the popup is open: after keys, then gems, the key offer
    // and its text go off before the gem pair comes on.
    hideAll();
    // The combo replaces only the offer; the text still names the currency that is missing.
    Node* shown = IAPPurchaser::activateComboOffer() ? ComboOfferObject : offer;
    if (shown) shown->setActive(true);
    if (text) text->setActive(true);
    OpenPopup();
}

void IAPPromotionalDialog::hideAll() {
    for (Node* child : {ComboOfferObject, GemOfferObject, KeyOfferObject, NoGemTextObject, NoKeyTextObject})
        if (child) child->setActive(false);
}

void IAPPromotionalDialog::OpenPopup() {
    isShowDialog = true;
    scaleIn(node(), animationLength);
    PopupDialog::OpenPopup();
}

void IAPPromotionalDialog::ClosePopup() {
    if (!isShowDialog) return;
    isShowDialog = false;
    // The contents stay visible while the popup shrinks. If it is opened again before that ends,
    // isShowDialog is true and the new contents are left alone.
    scaleOut(node(), animationLength, [this] { if (!isShowDialog) hideAll(); });
    PopupDialog::ClosePopup();
}

void IAPPromotionalDialog::MoreOfferBtn() {
    Analytics::send("more_offer_iap_btn");
    // Closed before the store opens, so the popup does not stay open along with the panel.
    ClosePopup();
    if (IAPDialogHandler* store = IAPDialogHandler::instanceOrNull()) store->ShowIAPDialog();
}

}  // namespace sl
