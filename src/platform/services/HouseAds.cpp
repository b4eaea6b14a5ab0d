/*
 * Simulates advert loading and showing with timers on the engine's unscaled clock. Each kind of
 * advert has a Load that startLoad begins and settle turns into available or noFill; rewarded
 * loads settle when the caller asks, interstitial loads in the update phase. Showing uses up the
 * loaded advert, and both kinds end in finish, which clears the state and tells the listener.
 */
#include "platform/services/HouseAds.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {

HouseAds::HouseAds(Engine& engine, HouseAdSettings settings)
    : engine_(engine), settings_(settings), random_(settings.seed) {
    engine_.joinPhase(FramePhase::update, *this);
}

// Leaves the phase first, so the engine does not call a destroyed object.
HouseAds::~HouseAds() {
    engine_.leavePhase(*this);
    if (card_.root && Engine::exists()) card_.root->destroy();
}

void HouseAds::startLoad(Load& load) {
    load.started = true;
    load.state = AdAvailability::loading;
    load.readyAt = engine_.clock().unscaledTime() + settings_.loadSeconds;
}

// Does nothing until the load time is over, then draws once. The draw is from 0 up to 1, so a fill
// rate of 0.25 finds an advert in about one load of four.
void HouseAds::settle(Load& load) {
    if (load.state != AdAvailability::loading || engine_.clock().unscaledTime() < load.readyAt) return;
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    load.state = draw(random_) < settings_.fillRate ? AdAvailability::available : AdAvailability::noFill;
    if (load.state == AdAvailability::noFill) logInfo("House ads : no advert available");
}

// Must be asked repeatedly: the first call starts the load, and with 0.5 s of loading a request at
// 10.0 s gives loading until a call at 10.5 s or later settles it.
AdAvailability HouseAds::rewardedVideoAvailability() {
    if (!rewarded_.started) startLoad(rewarded_);
    settle(rewarded_);
    AdAvailability answer = rewarded_.state;
    // A "no fill" is told once; the next request looks again.
    if (answer == AdAvailability::noFill) rewarded_.started = false;
    return answer;
}

void HouseAds::showRewardedVideo(const std::string& placement) {
    if (rewarded_.state != AdAvailability::available || isShowing()) return;
    // The advert is used up; the next availability request starts a new load.
    rewarded_ = {};
    show(Kind::rewarded, placement);
}

void HouseAds::loadInterstitial() {
    startLoad(interstitialLoad_);
}

void HouseAds::showInterstitial() {
    if (!isInterstitialReady() || isShowing()) return;
    interstitial_ = AdAvailability::noFill;
    interstitialLoad_ = {};
    show(Kind::interstitial, "");
}

void HouseAds::show(Kind kind, const std::string& placement) {
    showing_ = kind;
    placement_ = placement;
    left_ = kind == Kind::rewarded ? settings_.rewardedSeconds : 0;
    if (!settings_.drawCard) return;
    card_ = buildOverlayCard(engine_, "HouseAdCard", {1, 0.93f, 0.86f, 1}, "", "Close");
    card_.title->setText("Storyloom Originals");
    card_.text->setText("New chapters every week. Your next story is waiting on the shelf.");
    card_.secondary->onClick.add([this] { close(); });
    drawCountdown();
}

// Rounds up, so 4.2 seconds left reads "Reward in 5 s" and the number never shows 0. Without a
// drawn card there is no footer and nothing to do.
void HouseAds::drawCountdown() {
    if (!card_.footer) return;
    if (showing_ == Kind::rewarded && left_ > 0)
        card_.footer->setText("Reward in " + std::to_string(static_cast<int>(std::ceil(left_))) + " s");
    else
        card_.footer->setText(showing_ == Kind::rewarded ? "Reward earned" : "Advertisement");
}

void HouseAds::close() {
    if (isShowing()) finish(false);
}

// showing_ and card_ are reset before the listener is called, so the listener sees isShowing() as
// false and may show another advert. For a rewarded video the reward comes before the closing
// event.
void HouseAds::finish(bool rewarded) {
    Kind kind = std::exchange(showing_, Kind::none);
    if (card_.root) card_.root->destroy();
    card_ = {};
    if (!listener_) return;
    if (kind == Kind::interstitial) {
        listener_->onInterstitialClosed();
        return;
    }
    if (rewarded) listener_->onRewardedVideoRewarded(placement_);
    listener_->onRewardedVideoClosed();
}

void HouseAds::runPhase(FramePhase phase) {
    if (phase != FramePhase::update) return;
    // Moves the settled answer to interstitial_, where it stays until the advert is shown or
    // another load settles. Clearing started makes this happen once for each load.
    if (interstitialLoad_.started) {
        settle(interstitialLoad_);
        if (interstitialLoad_.state != AdAvailability::loading) {
            interstitial_ = interstitialLoad_.state;
            interstitialLoad_.started = false;
        }
    }
    // Without a card nobody can close an interstitial: it ends as soon as it showed.
    if (showing_ == Kind::interstitial && !settings_.drawCard) finish(false);
    if (showing_ != Kind::rewarded) return;
    left_ -= engine_.clock().unscaledDeltaTime();
    drawCountdown();
    // The reward is earned by watching to the end; the card then closes by itself.
    if (left_ <= 0) finish(true);
}

}  // namespace sl
