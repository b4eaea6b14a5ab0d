#pragma once
// The chapter reward dialog, opened from the chapter's end when a first completion is
// rewarded: collect the standard reward, or watch a rewarded video for the larger one. The
// reward icons fly to the currency bar, then the chapter controller reports the completion
// to the server and, on its "200", pays the diamonds and goes on.
#include <string_view>

#include "platform/core/Singleton.h"
#include "screens/economy/IconFlight.h"

namespace sl {

class AlphaGroup;
class AudioSource;
class Node;

class RewardDialogHandler : public SceneSingleton<RewardDialogHandler> {
  public:
    static constexpr std::string_view singletonName = "RewardDialogHandler";
    static constexpr double animationDuration = 0.2;
    static constexpr Vec2 flightControlPoint{540, 1000};

    static RewardDialogHandler* getInstance() { return instanceOrNull(); }

    Node* tweenTarget = nullptr;
    Sprite RewardIconPrefab;
    AlphaGroup* CanvasGroup = nullptr;
    AudioSource* audioSource = nullptr;
    bool isShowDialog = false;
    bool isClaimedReward = false;

    void OpenDialog();
    void CloseDialog();
    void collectRewardBtn();
    void extraRewardBtn();

  protected:
    void awake() override;
    void start() override;

  private:
    void payAfterFlight(const char* event, int amount, bool extra);
};

}  // namespace sl
