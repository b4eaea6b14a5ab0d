#pragma once
// Presses the first choice whenever one is clickable, every `clickInterval` seconds.
#include <functional>

#include "platform/core/Component.h"

namespace sl {

class IChoiceButtonSource;
class IPressableChoice;

class AutoChoice : public Component {
  public:
    void setChatSystem(IChoiceButtonSource* chatSystem) { chatSystem_ = chatSystem; }
    // The presenter whose choices are on screen now (the scene knows which); the speech
    // presenter when it names none.
    void setChoiceSource(std::function<IChoiceButtonSource*()> source) {
        source_ = std::move(source);
    }
    void setClickInterval(float seconds) { clickInterval_ = seconds; }
    void SetON(bool toggle) { on_ = toggle; }
    bool isOn() const { return on_; }

  protected:
    void update() override;

  private:
    // The remembered button while it is still on screen, else the first one on screen.
    IPressableChoice* pickButton(IChoiceButtonSource& source);
    IChoiceButtonSource* currentSource() const;

    IChoiceButtonSource* chatSystem_ = nullptr;
    std::function<IChoiceButtonSource*()> source_;
    bool on_ = false;
    float timer_ = 0;
    float clickInterval_ = 1;
    IPressableChoice* button_ = nullptr;
};

}  // namespace sl
