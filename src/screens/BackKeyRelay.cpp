/*
 * Raises the story's BackButtonPressed event on each back key while enabled; onDisable must drop
 * the listener because its callback captures this object.
 */
#include "screens/BackKeyRelay.h"

#include "platform/input/Input.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

void BackKeyRelay::onEnable() {
    listener_ = engine().service<Input>().addBackListener(
        [this] { EventCenter::instance().RaiseEvent(EventNames::BackButtonPressed, this); });
}

void BackKeyRelay::onDisable() {
    if (listener_) engine().service<Input>().removeBackListener(listener_);
    listener_ = 0;
}

}  // namespace sl
