#pragma once
// The daily gift box on the home screen: lit while claims are left (a tap asks to watch an
// advert for keys), greyed out with the time to the server's daily refresh otherwise.
#include <functional>

#include "platform/core/Component.h"

namespace sl {

class Button;
class DailyReward;
class Image;
class RichTextLabel;

class DailyRewardButton : public Component {
  public:
    static constexpr float greyedOut = 0.45f;  // brightness of the unavailable look

    Button* getRewardButton = nullptr;
    RichTextLabel* timerText = nullptr;
    Image* buttonImage = nullptr;  // greyed out while unavailable
    DailyReward* dailyReward = nullptr;
    std::function<void()> ObtainableClick;    // the advert confirmation, by default
    std::function<void()> UnobtainableClick;  // a toast with the wait, by default
    bool buttonStatus = false;
    int HeartCheck = 0;  // ≥ 1: at this many keys the box shows no timer

    void GiftBoxClick();
    void OpenAdsComfirmPopup();
    void GetReward();
    // The look last played: "present_intro", "present_available" or "present_unavailable".
    const char* state() const { return state_; }

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    void play(const char* state);
    void setGreyedOut(bool grey);
    const char* state_ = "";
};

}  // namespace sl
