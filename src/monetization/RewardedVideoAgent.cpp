/*
 * Turns an ad provider's state and events into answers to the game's callback. A video request
 * parks its callback and starts a routine that looks at the provider once a frame until it can
 * show a video or learns there is none; after showing, the provider's listener events bring the
 * answer. The provider sits in a static slot, so it can be set before an agent exists.
 */
#include "monetization/RewardedVideoAgent.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace sl {
namespace {
// Returns a reference to the pointer so that setProvider can assign through it; a null slot means
// no provider.
AdProvider*& provider() {
    static AdProvider* p = nullptr;
    return p;
}
}  // namespace

RewardedVideoAgent& RewardedVideoAgent::Instance() {
    if (RewardedVideoAgent* agent = instance()) return *agent;
    Node& node = Engine::current().scenes().persistentScene().createNode("RewardedVideoAgent");
    return node.addComponent<RewardedVideoAgent>();
}

void RewardedVideoAgent::setProvider(AdProvider* p) {
    provider() = p;
    if (RewardedVideoAgent* agent = instance(); agent && p) p->initialize(*agent);
}

void RewardedVideoAgent::awake() {
    claimInstance();
}

void RewardedVideoAgent::start() {
    if (instance() != this || !provider()) return;
    provider()->initialize(*this);
    provider()->loadInterstitial();
}

void RewardedVideoAgent::onApplicationPause(bool paused) {
    if (instance() == this && provider()) provider()->onApplicationPause(paused);
}

void RewardedVideoAgent::PlayRewardVideo(VIDEO_REWARD_TYPE, StringCallback callBack) {
    if (isLoading) return;
    sendCallBack = std::move(callBack);
    isLoading = true;
    startRoutine(waitForVideo());
}

Routine RewardedVideoAgent::waitForVideo() {
    while (true) {
        // Asked afresh each frame, because the provider can change between frames. A null one
        // counts as no fill and ends the wait at once.
        AdAvailability state = provider() ? provider()->rewardedVideoAvailability() : AdAvailability::noFill;
        // An advert still on screen (an interstitial) is waited out: showing over it does nothing.
        if (state == AdAvailability::available && !provider()->isShowing()) {
            provider()->showRewardedVideo(placement);
            isLoading = false;
            co_return;
        }
        if (state == AdAvailability::noFill) {
            // Cleared before the answer, so a callback that asks for another video is not ignored.
            isLoading = false;
            answer(noFill);
            co_return;
        }
        co_await NextFrame{};
    }
}

void RewardedVideoAgent::PlayInterstitial() {
    if (provider()) startRoutine(waitForInterstitial());
}

Routine RewardedVideoAgent::waitForInterstitial() {
    while (provider() && !provider()->isInterstitialReady()) co_await NextFrame{};
    // Checked again because the loop also ends when the provider was taken away.
    if (provider()) provider()->showInterstitial();
}

void RewardedVideoAgent::answer(const char* result) {
    // The slot is emptied before the call, so a close event that follows the reward finds no
    // callback and does not answer twice.
    if (StringCallback callback = std::exchange(sendCallBack, {})) callback(result);
}

void RewardedVideoAgent::onRewardedVideoRewarded(const std::string& where) {
    logInfo("Rewarded video : rewarded at {}", where);
    answer(done);
}

void RewardedVideoAgent::onRewardedVideoClosed() {
    // Closed before its end: nothing earned, and nothing left pending to fire later.
    answer(closedEarly);
}

void RewardedVideoAgent::onInterstitialClosed() {
    if (provider()) provider()->loadInterstitial();
    answer(done);
}

}  // namespace sl
