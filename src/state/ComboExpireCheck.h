#pragma once
// Shows the nodes of the first-time combo offer while it runs (and the others while it does
// not) and counts its remaining time down on a label.
#include <vector>

#include "platform/core/Component.h"
#include "state/UtcTime.h"

namespace sl {

class Node;
class RichTextLabel;

class ComboExpireCheck : public Component {
  public:
    RichTextLabel* timerText = nullptr;
    std::vector<Node*> ComboAvailableObjects;
    std::vector<Node*> ComboUnavailableObjects;
    bool comboAvailable = false;
    UtcTime expireTime = earliestUtcTime();

    // Whether the offer was activated and has not ended.
    static bool CheckCombo();
    // The stored end of the offer; the earliest date when none is stored or it does not parse.
    static UtcTime GetExpireTime();
    void SetObjectActive(bool available);
    // "1d1h1m1s left"; nothing for a negative countdown or without a label.
    void UpdateTimerText(int64_t countdown);

  protected:
    void onEnable() override;
    void update() override;
};

}  // namespace sl
