#pragma once
// Shortcuts for components, with the calling object first: it is the sender of what it
// raises, and plays no part when it adds or removes an observer.
//
//     EventCenterExtension::RaiseEvent(this, EventNames::CurrencyValueUpdated);
#include "story/events/EventCenter.h"

namespace sl::EventCenterExtension {

inline void RaiseEvent(const void* obj, std::string_view eventName,
                       const std::any& parameter = {}) {
    EventCenter::instance().RaiseEvent(eventName, obj, parameter);
}

inline void AddObserver(const void* /*obj*/, std::string_view eventName, const EventHandler& handle,
                        const void* observedObject = nullptr) {
    EventCenter::instance().AddObserver(eventName, handle, observedObject);
}

inline void RemoveObserver(const void* /*obj*/, std::string_view eventName,
                           const EventHandler& handle, const void* observedObject = nullptr) {
    EventCenter::instance().RemoveObserver(eventName, handle, observedObject);
}

}  // namespace sl::EventCenterExtension
