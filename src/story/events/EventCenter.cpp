/*
 * Keeps handler lists in two levels, by event name and then by observed object, and calls them in
 * turn when the event is raised. Adding and removing go through writable(), which swaps in a copy
 * when the list is being walked, while deliver() holds on to the old one. The record of walked
 * lists and the removed flag shared between copies are what let handlers change the bus during a
 * raise.
 */
#include "story/events/EventCenter.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace sl {

EventCenter& EventCenter::instance() {
    static EventCenter* bus = new EventCenter;  // never destroyed: observers may outlive main
    return *bus;
}

void EventCenter::AddObserver(std::string_view eventName, const EventHandler& handle,
                              const void* observedObject) {
    if (eventName.empty()) return logError("EventName should not be empty!");
    if (!handle) return logError("Handle should not be null!");
    auto event = eventList_.find(eventName);
    if (event == eventList_.end())
        event = eventList_.emplace(std::string(eventName), ListsByObject{}).first;
    // keyFor files a null object under the bus's own address, so any-sender handlers need no
    // separate map.
    ListPtr& list = event->second[keyFor(observedObject)];
    if (!list) list = std::make_shared<HandlerList>();
    auto equal = [&](const std::shared_ptr<Entry>& e) { return e->handler == handle; };
    // An equal handler is added once, so one removal is enough. Checking before writable() also
    // avoids a needless copy.
    if (std::any_of(list->begin(), list->end(), equal)) return;
    writable(list).push_back(std::make_shared<Entry>(Entry{handle}));
}

void EventCenter::RemoveObserver(std::string_view eventName, const EventHandler& handle,
                                 const void* observedObject) {
    if (eventName.empty()) return logError("EventName should not be empty!");
    if (!handle) return logError("Handle should not be null!");
    auto event = eventList_.find(eventName);
    if (event == eventList_.end()) return;
    auto entry = event->second.find(keyFor(observedObject));
    if (entry == event->second.end() || !entry->second) return;
    auto equal = [&](const std::shared_ptr<Entry>& e) { return e->handler == handle; };
    auto at = std::find_if(entry->second->begin(), entry->second->end(), equal);
    if (at == entry->second->end()) return;
    // The position is kept as a number because writable() may put a copy in place of the list, and
    // `at` would still point into the old one. The flag is set on the shared entry, so a walk over
    // the old list skips it too.
    size_t position = static_cast<size_t>(at - entry->second->begin());
    (*at)->removed = true;
    HandlerList& list = writable(entry->second);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
}

void EventCenter::RaiseEvent(std::string_view eventName, const void* sender,
                             const std::any& parameter) {
    if (eventName.empty()) return logError("EventName should not be empty!");
    if (!eventList_.contains(eventName)) return;
    // Each list is looked up afresh: the handlers of the first may have changed the map.
    if (sender) {
        if (const ListPtr* own = find(eventName, sender))
            deliver(eventName, *own, sender, parameter);
    }
    if (const ListPtr* any = find(eventName, this)) deliver(eventName, *any, sender, parameter);
}

// RemoveObserver leaves emptied lists in the map; they stay until this is called.
void EventCenter::CleanList() {
    for (auto event = eventList_.begin(); event != eventList_.end();) {
        std::erase_if(event->second,
                      [](const auto& entry) { return !entry.second || entry.second->empty(); });
        event = event->second.empty() ? eventList_.erase(event) : std::next(event);
    }
}

size_t EventCenter::observerCount(std::string_view eventName, const void* observedObject) const {
    const ListPtr* list = find(eventName, keyFor(observedObject));
    return list ? (*list)->size() : 0;
}

size_t EventCenter::entryCount(std::string_view eventName) const {
    auto event = eventList_.find(eventName);
    return event == eventList_.end() ? 0 : event->second.size();
}

bool EventCenter::isInvoking(const HandlerList* list) const {
    return std::find(invokingHandles_.begin(), invokingHandles_.end(), list) !=
           invokingHandles_.end();
}

EventCenter::HandlerList& EventCenter::writable(ListPtr& list) {
    // The copy is shallow: both lists point to the same entries. Later changes then go straight
    // into the copy, unless a nested raise is walking that one as well.
    if (isInvoking(list.get())) list = std::make_shared<HandlerList>(*list);
    return *list;
}

void EventCenter::deliver(std::string_view eventName, ListPtr list, const void* sender,
                          const std::any& parameter) {
    // `list` keeps the walked list alive even when a handler replaces it in the map.
    invokingHandles_.push_back(list.get());
    // The walked list cannot grow, so a handler added during the delivery is first called by the
    // next raise.
    for (size_t i = 0; i < list->size(); ++i) {
        const Entry& entry = *(*list)[i];
        if (entry.removed) continue;
        // A throwing handler must not keep the rest from being called, nor skip the erase below,
        // which would leave the list marked as being walked.
        try {
            entry.handler(sender, parameter);
        } catch (const std::exception& e) {
            logError("EventCenter: a handler of {} threw: {}", eventName, e.what());
        } catch (...) {
            logError("EventCenter: a handler of {} threw", eventName);
        }
    }
    // Removes one mark only. When a handler raises the same event again the list is marked twice,
    // and the outer walk still needs its own mark.
    invokingHandles_.erase(std::find(invokingHandles_.begin(), invokingHandles_.end(), list.get()));
}

const EventCenter::ListPtr* EventCenter::find(std::string_view eventName, const void* key) const {
    auto event = eventList_.find(eventName);
    if (event == eventList_.end()) return nullptr;
    auto entry = event->second.find(key);
    return entry == event->second.end() || !entry->second ? nullptr : &entry->second;
}

}  // namespace sl
