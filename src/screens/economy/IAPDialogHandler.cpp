/*
 * Shows and hides the store panel by fading its AlphaGroup and tweening its node's size. start
 * leaves it hidden, and ShowIAPDialog does nothing before start has set canvasGroup. shown_ turns
 * true as opening begins and false only when the fade-out has ended, so a request to open during
 * that fade is ignored. Opening and closing are announced as system dialog events, and the same
 * events from other dialogs close this one.
 */
#include "screens/economy/IAPDialogHandler.h"

#include <any>

#include "monetization/IAPPurchaser.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"
#include "screens/ScreenNodes.h"
#include "screens/system/BusListening.h"
#include "screens/system/ScalePresentation.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

constexpr int backId = 1, openedId = 2;
// The panel grows from a little taller to a little shorter than laid out as it fades in.
constexpr float growFrom = 90, growTo = -91;

}  // namespace

void IAPDialogHandler::awake() {
    registerInstance();
    // Kept before a tween can change it: each opening computes from this size, so the growth does
    // not add up from one opening to the next.
    size_ = node().size();
    if (!iapScrollView) iapScrollView = node().find("iapScrollView");
    onChildClick(node(), "closeBtn", [this] { HideIAPDialog(); });
    onChildClick(node(), "restoreBtn", [this] { RestorePurchases(); });
}

void IAPDialogHandler::start() {
    canvasGroup = &alphaGroupOf(node());
    canvasGroup->setInteractable(false);
    canvasGroup->setAlpha(0);
    canvasGroup->setBlocksRaycasts(false);
    if (!BookShelfView && node().scene()) BookShelfView = node().scene()->findInDescendants("BookShelfView");
    if (iapScrollView) iapScrollView->setActive(false);
    else logError("IAP Dialog UI is missing! Check iapScrollView is assigned!");
}

void IAPDialogHandler::onEnable() {
    listen(EventNames::BackButtonPressed, this, backId, [this](const void*, const std::any&) {
                        if (shown_) HideIAPDialog();
                    });
    listen(EventNames::OpenedSystemDialog, this, openedId, [this](const void* sender, const std::any&) {
                        // ShowIAPDialog raises this event too, with shown_ already true; without
                        // the sender test the panel would close itself as it opens.
                        if (sender != this && shown_) HideIAPDialog();
                    });
}

void IAPDialogHandler::onDisable() {
    stopListening(EventNames::BackButtonPressed, this, backId);
    stopListening(EventNames::OpenedSystemDialog, this, openedId);
}

void IAPDialogHandler::ShowIAPDialog() {
    if (shown_ || !canvasGroup) return;
    shown_ = true;
    if (iapScrollView) iapScrollView->setActive(true);
    TweenManager& tweens = engine().service<TweenManager>();
    // A panel laid out 1000 high starts at 1090 and ends at 909. The size tween belongs to the
    // node and the fade to the group, hence the two separate kills.
    node().setSize({size_.x, size_.y + growFrom});
    tweens.kill(&node());
    tweens.size(node(), {size_.x, size_.y + growTo}, growSeconds).setSnapping();
    tweens.kill(canvasGroup);
    canvasGroup->setBlocksRaycasts(true);
    // The shelf shows through the panel until the fade is done, so it is hidden only then, and the
    // panel's controls start to work at the same moment.
    fade(tweens, *canvasGroup, 1, fadeInSeconds).onComplete([this] {
        if (BookShelfView) BookShelfView->setActive(false);
        canvasGroup->setInteractable(true);
    });
    EventCenter::instance().RaiseEvent(EventNames::OpenedSystemDialog, this);
}

void IAPDialogHandler::HideIAPDialog() {
    if (!shown_ || !canvasGroup) return;
    // Brought back before the fade-out, so that it is there behind the panel as it turns
    // transparent.
    if (BookShelfView) BookShelfView->setActive(true);
    canvasGroup->setInteractable(false);
    TweenManager& tweens = engine().service<TweenManager>();
    tweens.kill(canvasGroup);
    fade(tweens, *canvasGroup, 0, fadeOutSeconds).onComplete([this] {
        shown_ = false;
        canvasGroup->setBlocksRaycasts(false);
        if (iapScrollView) iapScrollView->setActive(false);
    });
    EventCenter::instance().RaiseEvent(EventNames::ClosedSystemDialog, this);
}

void IAPDialogHandler::RestorePurchases() {
    if (IAPPurchaser* purchaser = IAPPurchaser::Instance()) purchaser->RestorePurchases();
}

}  // namespace sl
