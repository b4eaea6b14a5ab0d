/*
 * Presents the chapter's reward and pays it once, either plain or as the extra amount after a
 * rewarded video. Both buttons end in payAfterFlight, which flies the icons, completes the chapter
 * with the amount and closes the dialog. isClaimedReward is taken at the tap and given back only
 * if the connection check fails or the video is not finished. After a payment it stays set, which
 * also keeps OpenDialog from showing the dialog again.
 */
#include "screens/economy/RewardDialogHandler.h"

#include "monetization/RewardedVideoAgent.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"
#include "screens/ScreenNodes.h"
#include "screens/gameplay/VNManager.h"
#include "screens/system/ScalePresentation.h"
#include "server/ServerDialogs.h"
#include "state/GameData.h"

namespace sl {
void RewardDialogHandler::awake() {
    // An instance registered earlier keeps its place.
    if (!instanceOrNull()) registerInstance();
    if (!audioSource) audioSource = node().getComponent<AudioSource>();
    if (!CanvasGroup) CanvasGroup = &alphaGroupOf(node());
    CanvasGroup->setInteractable(false);
    CanvasGroup->setBlocksRaycasts(false);
    node().setLocalScale({0, 0});
    onChildClick(node(), "collectBtn", [this] { collectRewardBtn(); });
    onChildClick(node(), "extraBtn", [this] { extraRewardBtn(); });
}

void RewardDialogHandler::start() {
    // The diamonds fly to the bar's diamond count.
    if (!tweenTarget && node().scene()) tweenTarget = node().scene()->findInDescendants("gemText");
}

void RewardDialogHandler::OpenDialog() {
    // The chapter's end stays up behind it: a second "continue" must not pay twice.
    if (isShowDialog || isClaimedReward) return;
    TweenManager& tweens = engine().service<TweenManager>();
    isShowDialog = true;
    tweens.kill(&node());
    // Opening starts from nothing even when the tween just killed had left the node half scaled.
    node().setLocalScale({0, 0});
    CanvasGroup->setAlpha(1);
    CanvasGroup->setBlocksRaycasts(true);
    tweens.scale(node(), 1.0f, animationDuration).setEase(Ease::outCubic).onComplete([this] {
        CanvasGroup->setInteractable(true);
    });
}

void RewardDialogHandler::CloseDialog() {
    TweenManager& tweens = engine().service<TweenManager>();
    tweens.kill(&node());
    tweens.scale(node(), 0.0f, animationDuration).setEase(Ease::outCubic).onComplete([this] {
        CanvasGroup->setInteractable(false);
        CanvasGroup->setBlocksRaycasts(false);
    });
}

void RewardDialogHandler::collectRewardBtn() {
    if (isClaimedReward) return;
    isClaimedReward = true;
    // The callback calls this method again, so the claim must be released when the check fails, or
    // that call would return at the first line.
    if (!ServerFailures::isConnectingToInternet([this] { collectRewardBtn(); })) {
        isClaimedReward = false;
        return;
    }
    payAfterFlight("reward_collect_btn", GameData::chapterCompleteReward, false);
}

void RewardDialogHandler::extraRewardBtn() {
    if (isClaimedReward) return;
    isClaimedReward = true;
    ServerDialogs::installed().setConnecting(true);
    RewardedVideoAgent::Instance().PlayRewardVideo(VIDEO_REWARD_TYPE::double_up, [this](const std::string& result) {
        // Cleared before the result is examined, so the connecting display ends on success and
        // failure alike.
        ServerDialogs::installed().setConnecting(false);
        // Without a finished video nothing is paid, and releasing the claim makes both buttons
        // usable again.
        if (result != RewardedVideoAgent::done) {
            isClaimedReward = false;
            ServerDialogs::installed().showWarning("No Ads", "There are no ads available now, Please try again later!", {});
            return;
        }
        payAfterFlight("reward_more_btn", GameData::chapterCompleteExtraReward, true);
    });
}

// event is held as a bare pointer until the flight's wait is over, so callers must pass a string
// that lives that long, such as a literal.
void RewardDialogHandler::payAfterFlight(const char* event, int amount, bool extra) {
    IconFlight flight;
    flight.controlPoint = flightControlPoint;
    flight.buildPathOneFrameEarly = true;
    flight.icon = RewardIconPrefab;
    flight.sound = audioSource;
    isShowDialog = false;
    // The routine takes flight by value, so it keeps its own copy after this method returns.
    // Payment happens in the continuation: if the routine is stopped before that, CompleteChapter
    // is not called.
    startRoutine(flyRewardIcons(node(), tweenTarget, flight, [this, event, amount, extra] {
        Analytics::send(event);
        if (VNManager* chapter = VNManager::Instance()) chapter->CompleteChapter(amount, extra);
        CloseDialog();
    }));
}

}  // namespace sl
