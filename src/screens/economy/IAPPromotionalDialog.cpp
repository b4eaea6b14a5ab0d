#include "screens/economy/IAPPromotionalDialog.h"

#include <any>

#include "monetization/IAPPurchaser.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/services/Analytics.h"
#include "screens/economy/IAPDialogHandler.h"
#include "screens/system/ScalePresentation.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

constexpr int keyId = 11, gemId = 12;

void onClick(Node& root, std::string_view path, std::function<void()> action) {
    Node* child = root.find(path);
    if (auto* button = child ? child->getComponent<Button>() : nullptr) button->onClick.add(std::move(action));
}

}  // namespace

void IAPPromotionalDialog::awake() {
    PopupDialog::awake();
    Node& root = node();
    if (!ComboOfferObject) ComboOfferObject = root.find("ComboOfferObject");
    if (!GemOfferObject) GemOfferObject = root.find("GemOfferObject");
    if (!KeyOfferObject) KeyOfferObject = root.find("KeyOfferObject");
    if (!NoGemTextObject) NoGemTextObject = root.find("NoGemTextObject");
    if (!NoKeyTextObject) NoKeyTextObject = root.find("NoKeyTextObject");
    onClick(root, "moreOfferBtn", [this] { MoreOfferBtn(); });
    onClick(root, "closeBtn", [this] { ClosePopup(); });
    hideAll();
    hideAtOnce(root);
}

void IAPPromotionalDialog::onEnable() {
    PopupDialog::onEnable();
    EventCenter& bus = EventCenter::instance();
    bus.AddObserver(EventNames::NotEnoughKey, EventHandler::bind(this, keyId, [this](const void*, const std::any&) {
                        onShortage(KeyOfferObject, NoKeyTextObject);
                    }));
    bus.AddObserver(EventNames::NotEnoughGem, EventHandler::bind(this, gemId, [this](const void*, const std::any&) {
                        onShortage(GemOfferObject, NoGemTextObject);
                    }));
}

void IAPPromotionalDialog::onDisable() {
    PopupDialog::onDisable();
    EventCenter& bus = EventCenter::instance();
    bus.RemoveObserver(EventNames::NotEnoughKey, EventHandler::bind(this, keyId, [](const void*, const std::any&) {}));
    bus.RemoveObserver(EventNames::NotEnoughGem, EventHandler::bind(this, gemId, [](const void*, const std::any&) {}));
}

void IAPPromotionalDialog::onShortage(Node* offer, Node* text) {
    hideAll();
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
    scaleOut(node(), animationLength, [this] { if (!isShowDialog) hideAll(); });
    PopupDialog::ClosePopup();
}

void IAPPromotionalDialog::MoreOfferBtn() {
    Analytics::send("more_offer_iap_btn");
    ClosePopup();
    if (IAPDialogHandler* store = IAPDialogHandler::instanceOrNull()) store->ShowIAPDialog();
}

}  // namespace sl
