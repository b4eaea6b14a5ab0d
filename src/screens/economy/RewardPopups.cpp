/*
 * Runs the popups that confirm the gift's advert and hand out hearts, on a shared base that scales
 * them in and out and blocks the currency bar while one is open. Confirming goes on to
 * DailyReward. A collect tap starts a claim, whose callback marks the popup claimed, flies the
 * icons, raises CurrencyValueUpdated and closes. The awake() and onEnable() overrides call their
 * base first, so the shared setup is done before a subclass adds its own.
 */
#include "screens/economy/RewardPopups.h"

#include <string>

#include "monetization/DailyReward.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"
#include "screens/ScreenNodes.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/system/ScalePresentation.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

void setBarInteraction(bool on) {
    CurrencyBarHandler* bar = CurrencyBarHandler::instanceOrNull();
    if (!bar) return;
    if (on) bar->EnableInteraction();
    else bar->DisableInteraction();
}

// With daily_reward_hearts at 3 this gives "x 3"; without a config it gives an empty string,
// though both callers check the config first and keep the label's old text.
std::string heartsLabel() {
    return GameData::gameConfig ? "x " + std::to_string(GameData::gameConfig->daily_reward_hearts) : std::string();
}

}  // namespace

// --- the shared popup ---

void BlockingPopup::awake() {
    PopupDialog::awake();
    hideAtOnce(node());
    onChildClick(node(), "closeBtn", [this] { ClosePopup(); });
}

void BlockingPopup::OpenPopup() {
    setBarInteraction(false);
    scaleIn(node(), animationLength);
    PopupDialog::OpenPopup();
}

void BlockingPopup::ClosePopup() {
    // A popup that is not open stops here, so a stray close cannot unblock the bar while another
    // popup still needs it blocked.
    if (!isOpen()) return;
    setBarInteraction(true);
    scaleOut(node(), animationLength);
    PopupDialog::ClosePopup();
}

// --- the advert confirmation ---

void ConfirmAdsDialog::awake() {
    BlockingPopup::awake();
    if (!noRemindToggle) noRemindToggle = node().find("noRemindToggle");
    if (noRemindToggle)
        if (auto* button = noRemindToggle->getComponent<Button>())
            button->onClick.add([this] { setToggle(!toggleOn()); });
    onChildClick(node(), "watchBtn", [this] { WatchAds(); });
}

void ConfirmAdsDialog::onEnable() {
    BlockingPopup::onEnable();
    // The toggle goes back to on at every enable; a choice made during an earlier showing does not
    // carry over.
    setToggle(true);
}

bool ConfirmAdsDialog::toggleOn() const {
    Node* mark = noRemindToggle ? noRemindToggle->find("checkmark") : nullptr;
    return mark && mark->activeSelf();
}

void ConfirmAdsDialog::setToggle(bool on) {
    if (Node* mark = noRemindToggle ? noRemindToggle->find("checkmark") : nullptr) mark->setActive(on);
}

void ConfirmAdsDialog::WatchAds() {
    // The reminder is switched off only if the toggle is on and also visible in the hierarchy, so
    // a hidden toggle, though set by onEnable(), saves nothing.
    if (noRemindToggle && noRemindToggle->activeInHierarchy() && toggleOn())
        GamePlayerStore::saveCustomPlayerData(DailyReward::FREEGIFT_ADS_NOREMINDER, "true");
    ClosePopup();
    DailyReward::Instance().GetDailyReward();
}

// --- the two reward popups ---

void RewardPopup::awake() {
    BlockingPopup::awake();
    if (!audioSource) audioSource = node().getComponent<AudioSource>();
    if (!amountLabel)
        if (Node* label = node().find("amountLabel")) amountLabel = label->getComponent<RichTextLabel>();
    onChildClick(node(), "collectBtn", [this] { collectRewardBtn(); });
}

void RewardPopup::onEnable() {
    BlockingPopup::onEnable();
    if (amountLabel && GameData::gameConfig) amountLabel->setText(heartsLabel());
}

void RewardPopup::OpenPopup() {
    // Reopening clears the flag, otherwise the collect button would stay dead after the first
    // claim.
    isClaimedReward = false;
    if (amountLabel && GameData::gameConfig) amountLabel->setText(heartsLabel());
    BlockingPopup::OpenPopup();
}

void RewardPopup::celebrate(IconFlight flight) {
    flight.icon = RewardIconPrefab;
    Node* target = tweenTarget;
    if (!target && node().scene()) target = node().scene()->findInDescendants("keyText");
    // The flight is the last step to finish: only its callback refreshes the counts and closes, so
    // the popup stays open while the icons move.
    startRoutine(flyRewardIcons(node(), target, flight, [this] {
        EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
        ClosePopup();
    }));
}

void DailyRewardDialog::collectRewardBtn() {
    if (isClaimedReward) return;
    DailyReward& gift = DailyReward::Instance();
    // Two guards cover two spans: claimUnderWay() holds off taps until the answer comes,
    // isClaimedReward holds them off from then until the popup is opened again.
    if (gift.claimUnderWay()) return;
    gift.ClaimReward([this](int32_t) {
        isClaimedReward = true;
        IconFlight flight;
        flight.sound = audioSource;
        celebrate(flight);
    });
}

void HeartRecoverDialog::start() {
    FirstLoginReward::requestPopupIfDue();
}

void HeartRecoverDialog::collectRewardBtn() {
    if (isClaimedReward || reward_.claimUnderWay()) return;
    reward_.Claim([this](int32_t) {
        isClaimedReward = true;
        celebrate(IconFlight{});  // this popup plays no sound
    });
}

}  // namespace sl
