#pragma once
// The daily gift: claims left today, the countdown to the server's daily refresh (claims come
// back at once when it passes), a claim started by watching a rewarded video, and the claim
// the reward popup sends. Lives for the whole run; a later duplicate removes itself.
//
//     DailyReward::Instance().GetDailyReward();          // the gift box, after confirmation
//     DailyReward::Instance().ClaimReward([](int added) { /* fly icons, close */ });
#include <cstdint>
#include <functional>
#include <string>

#include "monetization/RewardClaim.h"
#include "platform/core/Singleton.h"

namespace sl {

class DailyReward : public PersistentSingleton<DailyReward> {
  public:
    static constexpr int32_t noCountdown = 9999999;
    // Popup kinds raised with "Popup.Request".
    static constexpr const char* DailyRewardDialog = "DailyRewardDialog";
    static constexpr const char* ConfirmAdsDialog = "ConfirmAdsDialog";
    // Story-data key: "true" once the player asked not to confirm the advert again.
    static constexpr const char* FREEGIFT_ADS_NOREMINDER = "FREEGIFT_ADS_NOREMINDER";

    // The gift; made on a persistent node "DailyReward" when there is none.
    static DailyReward& Instance();

    bool RewardObtainable = false;
    int32_t Countdown = noCountdown;

    // The gift box's tap when obtainable: straight to the video when the player asked not to
    // be asked, else the confirmation popup.
    void OpenAdsComfirmPopup();
    // Only while obtainable: a rewarded video, then the reward popup (or "No Ads").
    void GetDailyReward();
    void ShowHeartRewardPopup();
    // The popup's collect: the connectivity gate, then the claim; `granted` hears the keys
    // added (0 when the server's total was not higher). A second tap while one runs is ignored.
    void ClaimReward(std::function<void(int32_t added)> granted);
    bool claimUnderWay() const { return claim_.underWay(); }

    // "3h5m9s": hours not limited to 24.
    static std::string countdownText(int32_t seconds);

    DailyReward();

  protected:
    void awake() override;
    void onDestroy() override;
    void onEnable() override;
    void update() override;

  private:
    RewardClaim claim_;
};

}  // namespace sl
