#pragma once
// A component's handlers on the event bus, each known by an id of its own, so that it can
// take one off again without keeping the handler.
#include <any>
#include <functional>
#include <string_view>

#include "story/events/EventCenter.h"

namespace sl {

inline void listen(std::string_view event, const void* owner, int id,
                   std::function<void(const void* sender, const std::any& parameter)> handler) {
    EventCenter::instance().AddObserver(event, EventHandler::bind(owner, id, std::move(handler)));
}

inline void stopListening(std::string_view event, const void* owner, int id) {
    // Handlers are told apart by owner and id; the function is only there to make one.
    EventCenter::instance().RemoveObserver(event, EventHandler::bind(owner, id, [](const void*, const std::any&) {}));
}

}  // namespace sl
