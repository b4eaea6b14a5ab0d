#pragma once
// Presses the first text choice whenever one is clickable, every `clickInterval` seconds.
#include "platform/core/Component.h"

namespace sl {

class IChoiceButtonSource;
class IPressableChoice;

class AutoChoice : public Component {
  public:
    void setChatSystem(IChoiceButtonSource* chatSystem) { chatSystem_ = chatSystem; }
    void setClickInterval(float seconds) { clickInterval_ = seconds; }
    void SetON(bool toggle) { on_ = toggle; }
    bool isOn() const { return on_; }

  protected:
    void update() override;

  private:
    // The remembered button while it is still on screen, else the first one on screen.
    IPressableChoice* pickButton();

    IChoiceButtonSource* chatSystem_ = nullptr;
    bool on_ = false;
    float timer_ = 0;
    float clickInterval_ = 1;
    IPressableChoice* button_ = nullptr;
};

}  // namespace sl
