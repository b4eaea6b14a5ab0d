#pragma once
// The desktop advertising stand-in: house adverts for the game's own stories, shown as a
// full-screen card with a countdown and a close button. A rewarded video rewards when its
// countdown ends (closing it early gives nothing); an interstitial can be closed at once.
// Whether a request finds an advert is drawn with the fill rate (0: never, 1: always), after
// a short load. Headless runs keep the timing and skip the card (an interstitial then ends at
// once, since nobody could close it).
#include <cstdint>
#include <random>

#include "platform/core/Engine.h"
#include "platform/services/Ads.h"
#include "platform/services/OverlayCard.h"

namespace sl {

struct HouseAdSettings {
    double fillRate = 1.0;
    double loadSeconds = 0.5;
    double rewardedSeconds = 5.0;  // the countdown of a rewarded video
    bool drawCard = true;
    std::uint32_t seed = std::random_device{}();
};

class HouseAds final : public AdProvider, public EngineService {
  public:
    HouseAds(Engine& engine, HouseAdSettings settings);
    ~HouseAds() override;

    void initialize(AdListener& listener) override { listener_ = &listener; }
    AdAvailability rewardedVideoAvailability() override;
    void showRewardedVideo(const std::string& placement) override;
    void loadInterstitial() override;
    bool isInterstitialReady() const override { return interstitial_ == AdAvailability::available; }
    void showInterstitial() override;
    bool isShowing() const override { return showing_ != Kind::none; }

    // Presses the card's close button (tests, --auto).
    void close();
    double secondsLeft() const { return left_; }
    const HouseAdSettings& settings() const { return settings_; }

    void runPhase(FramePhase phase) override;

  private:
    enum class Kind { none, rewarded, interstitial };
    struct Load {
        AdAvailability state = AdAvailability::noFill;
        double readyAt = 0;
        bool started = false;
    };
    void startLoad(Load& load);
    void settle(Load& load);
    void show(Kind kind, const std::string& placement);
    void finish(bool rewarded);
    void drawCountdown();

    Engine& engine_;
    HouseAdSettings settings_;
    std::mt19937 random_;
    AdListener* listener_ = nullptr;
    Load rewarded_;
    Load interstitialLoad_;
    AdAvailability interstitial_ = AdAvailability::noFill;
    Kind showing_ = Kind::none;
    std::string placement_;
    double left_ = 0;
    OverlayCard card_;
};

}  // namespace sl
