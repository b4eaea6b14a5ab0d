#pragma once
// The one way the game shows advertising: rewarded videos, whose callback hears "done" once
// the reward is earned, and interstitials between chapters. Wraps whichever ad provider is
// installed (the house adverts on desktop). A request while one waits for a video is ignored.
// When no advert can be found the callback hears "no_fill", and when the player closes the
// video before its end "closed", so a caller never waits for ever and grants nothing.
#include <cstdint>

#include "platform/core/Singleton.h"
#include "platform/services/Ads.h"
#include "server/APICall.h"

namespace sl {

// Why a video is requested; the agent does not act on it.
enum class VIDEO_REWARD_TYPE : int32_t { chapter_start = 0, double_up = 1, daily_reward = 2, continue_chapter = 3 };

class RewardedVideoAgent : public PersistentSingleton<RewardedVideoAgent>, public AdListener {
  public:
    static constexpr const char* placement = "DefaultRewardedVideo";
    static constexpr const char* done = "done";
    static constexpr const char* noFill = "no_fill";
    static constexpr const char* closedEarly = "closed";

    // The agent; made on a persistent node "RewardedVideoAgent" when there is none.
    static RewardedVideoAgent& Instance();
    // The provider adverts come from; null: none (every request answers "no_fill").
    static void setProvider(AdProvider* provider);

    bool isLoading = false;
    StringCallback sendCallBack;

    void PlayRewardVideo(VIDEO_REWARD_TYPE rewardType, StringCallback callBack);
    void PlayInterstitial();

    void onRewardedVideoRewarded(const std::string& placement) override;
    void onRewardedVideoClosed() override;
    void onInterstitialClosed() override;

  protected:
    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

  private:
    Routine waitForVideo();
    Routine waitForInterstitial();
    void answer(const char* result);
};

}  // namespace sl
