#include "story/autoplay/AutoChoice.h"

#include "platform/core/Engine.h"
#include "story/autoplay/ChoiceSource.h"

namespace sl {

// Choice buttons are destroyed when their line ends or their timer runs out, so a remembered
// one is used only while the presenter still lists it.
IPressableChoice* AutoChoice::pickButton(IChoiceButtonSource& source) {
    IPressableChoice* first = source.GetOnScreenChoiceButton(0);
    if (button_) {
        for (int i = 0; IPressableChoice* b = source.GetOnScreenChoiceButton(i); ++i)
            if (b == button_) return button_;
    }
    button_ = first;
    return button_;
}

IChoiceButtonSource* AutoChoice::currentSource() const {
    if (source_)
        if (IChoiceButtonSource* shown = source_()) return shown;
    return chatSystem_;
}

void AutoChoice::update() {
    if (!on_) return;
    if (timer_ <= 0) {
        timer_ = clickInterval_;
        IChoiceButtonSource* source = currentSource();
        IPressableChoice* button = source ? pickButton(*source) : nullptr;
        if (button && button->IsClickable()) {
            button_ = nullptr;
            button->OnClick();
        }
    }
    timer_ -= static_cast<float>(engine().clock().deltaTime());
}

}  // namespace sl
