#pragma once
// Advertising, as an ad-mediation SDK offers it: rewarded videos (the player earns a reward
// by watching to the end) and interstitials (shown between chapters). Availability is asked
// for; a request that finds no advert says so (noFill) instead of waiting for ever. Events
// come on the main thread. The desktop stand-in is HouseAds.h.
#include <string>

namespace sl {

enum class AdAvailability { loading, available, noFill };

class AdListener {
  public:
    virtual ~AdListener() = default;
    virtual void onRewardedVideoRewarded(const std::string& placement) = 0;
    virtual void onRewardedVideoClosed() = 0;
    virtual void onInterstitialClosed() = 0;
};

class AdProvider {
  public:
    virtual ~AdProvider() = default;
    virtual void initialize(AdListener& listener) = 0;
    // Starts looking for a rewarded video when none is loaded or loading.
    virtual AdAvailability rewardedVideoAvailability() = 0;
    virtual void showRewardedVideo(const std::string& placement) = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual bool isShowing() const = 0;
    virtual void onApplicationPause(bool /*paused*/) {}
};

}  // namespace sl
