#include "story/autoplay/AutoClicker.h"

#include "platform/core/Engine.h"
#include "platform/input/Button.h"

namespace sl {

void AutoClicker::update() {
    if (!on_) return;
    if (timer_ <= 0) {
        timer_ = clickInterval_;
        // The tap area's press handlers run whether or not a finger could press it now.
        if (TapButton_) TapButton_->onClick.invoke(*TapButton_);
    }
    timer_ -= static_cast<float>(engine().clock().deltaTime());
}

}  // namespace sl
