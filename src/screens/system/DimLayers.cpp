/*
 * Fades a screen layer in and out on a pair of bus events that each subclass names. The base class
 * listens only while enabled, and both fades work on one alpha group, which also decides whether
 * the layer catches taps. The pause layer adds a tap action of its own.
 */
#include "screens/system/DimLayers.h"

#include <any>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/system/BusListening.h"
#include "screens/system/ScalePresentation.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Both handlers have the same owner, so these ids tell them apart; removal must use the id given
// when listening.
constexpr int showId = 1, hideId = 2;

}  // namespace

void DimLayer::awake() {
    if (!canvasGroup) canvasGroup = &alphaGroupOf(node());
    canvasGroup->setAlpha(0);
    canvasGroup->setBlocksRaycasts(false);
    canvasGroup->setInteractable(false);
}

void DimLayer::onEnable() {
    listen(showEvent_, this, showId, [this](const void*, const std::any&) { show(); });
    listen(hideEvent_, this, hideId, [this](const void*, const std::any&) { hide(); });
}

void DimLayer::onDisable() {
    stopListening(showEvent_, this, showId);
    stopListening(hideEvent_, this, hideId);
}

void DimLayer::show() {
    shown_ = true;
    TweenManager& tweens = engine().service<TweenManager>();
    AlphaGroup& group = *canvasGroup;
    // An opposite fade may still be running on this group, so it is stopped before the new one
    // starts.
    tweens.kill(&group);
    // Taps are blocked from the first frame, but the layer itself reacts only after the 0.4 fade
    // ends.
    group.setBlocksRaycasts(true);
    fade(tweens, group, 1, animationLength).onComplete([&group] { group.setInteractable(true); });
}

void DimLayer::hide() {
    shown_ = false;
    TweenManager& tweens = engine().service<TweenManager>();
    AlphaGroup& group = *canvasGroup;
    // Reverse order of showing: the layer stops reacting at once, yet keeps blocking taps until it
    // has faded out.
    group.setInteractable(false);
    tweens.kill(&group);
    fade(tweens, group, 0, animationLength).onComplete([&group] { group.setBlocksRaycasts(false); });
}

PopupBG::PopupBG() : DimLayer(EventNames::OpenedPopup, EventNames::ClosedPopup) {}

PauseBG::PauseBG() : DimLayer(EventNames::GamePaused, EventNames::GameUnpaused) {}

void PauseBG::awake() {
    DimLayer::awake();
    if (auto* button = node().getComponent<Button>()) button->onClick.add([this] { onClick(); });
}

void PauseBG::onClick() {
    if (CurrencyBarHandler* bar = CurrencyBarHandler::instanceOrNull()) bar->homeBtn();
}

}  // namespace sl
