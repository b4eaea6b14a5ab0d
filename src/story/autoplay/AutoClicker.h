/*
 * Holds the button, switch and countdown for automatic taps; the countdown runs only while the
 * switch is on.
 */
#pragma once
// Presses the tap area every `clickInterval` seconds.
#include "platform/core/Component.h"

namespace sl {

class Button;

class AutoClicker : public Component {
  public:
    void setTapButton(Button* button) { TapButton_ = button; }
    void setClickInterval(float seconds) { clickInterval_ = seconds; }
    void SetON(bool toggle) { on_ = toggle; }
    bool isOn() const { return on_; }

  protected:
    void update() override;

  private:
    Button* TapButton_ = nullptr;
    bool on_ = false;
    // Starting at zero makes the first press come on the first update after switching on.
    float timer_ = 0;
    float clickInterval_ = 1;
};

}  // namespace sl
