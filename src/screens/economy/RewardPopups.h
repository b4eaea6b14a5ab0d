#pragma once
// The popups of the daily gift and the daily key refill:
//   ConfirmAdsDialog    asks before the gift's advert ("don't ask again" toggle)
//   DailyRewardDialog   after the advert: collect the gift's keys from the server
//   HeartRecoverDialog  on the day's first login: collect the day's keys
// Each blocks the currency bar's buttons while open; a paid claim flies the reward icons to
// the bar, then refreshes the counts and closes.
#include <string_view>

#include "monetization/FirstLoginReward.h"
#include "screens/economy/IconFlight.h"
#include "screens/system/PopupDialog.h"

namespace sl {

class AudioSource;
class Node;
class RichTextLabel;

// The scale presentation, the bar's buttons blocked while open, and a close button.
class BlockingPopup : public PopupDialog {
  public:
    void OpenPopup() override;
    void ClosePopup() override;

  protected:
    void awake() override;
};

class ConfirmAdsDialog : public BlockingPopup {
  public:
    static constexpr std::string_view type = "ConfirmAdsDialog";
    std::string_view popupType() const override { return type; }

    Node* noRemindToggle = nullptr;  // its child "checkmark" shows whether it is on
    bool toggleOn() const;
    void setToggle(bool on);
    void WatchAds();

  protected:
    void awake() override;
    void onEnable() override;
};

class RewardPopup : public BlockingPopup {
  public:
    Sprite RewardIconPrefab;
    RichTextLabel* amountLabel = nullptr;
    Node* tweenTarget = nullptr;  // the currency bar's key count when unset
    AudioSource* audioSource = nullptr;
    bool isClaimedReward = false;

    void OpenPopup() override;
    virtual void collectRewardBtn() = 0;

  protected:
    void awake() override;
    void onEnable() override;
    // Flies the icons, then refreshes the counts and closes.
    void celebrate(IconFlight flight);
};

class DailyRewardDialog : public RewardPopup {
  public:
    static constexpr std::string_view type = "DailyRewardDialog";
    std::string_view popupType() const override { return type; }
    void collectRewardBtn() override;
};

class HeartRecoverDialog : public RewardPopup {
  public:
    static constexpr std::string_view type = "HeartRecoverDialog";
    std::string_view popupType() const override { return type; }
    void collectRewardBtn() override;

  protected:
    void start() override;

  private:
    FirstLoginReward reward_;
};

}  // namespace sl
