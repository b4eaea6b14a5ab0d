#pragma once
// The process-wide publish/subscribe bus, keyed by event name. A handler listens to an event
// raised by one particular object, or by any sender. Handlers may add and remove observers,
// themselves included, while an event is being delivered: a list being delivered is never
// changed, a change goes to a copy that later raises use.
//
//     EventCenter::instance().AddObserver(EventNames::CurrencyValueUpdated,
//                                         EventHandler::method(this, &CurrencyBar::Refresh));
//     EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
//
// Main thread only.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "story/events/EventHandler.h"

namespace sl {

// Reserved for event parameters; nothing uses it.
struct EventData {};

class EventCenter {
  public:
    // The game's bus: created on first use and never destroyed.
    static EventCenter& instance();

    // A bus of its own (tests); the game uses instance().
    EventCenter() = default;
    EventCenter(const EventCenter&) = delete;
    EventCenter& operator=(const EventCenter&) = delete;

    // Listens to the event raised by the observed object, or by any sender when it is null.
    void AddObserver(std::string_view eventName, const EventHandler& handle,
                     const void* observedObject = nullptr);
    void RemoveObserver(std::string_view eventName, const EventHandler& handle,
                        const void* observedObject = nullptr);
    // Calls the sender's own handlers first, then the any-sender handlers, in the order they
    // were added. Either value may be absent.
    void RaiseEvent(std::string_view eventName, const void* sender = nullptr,
                    const std::any& parameter = {});
    // Drops the entries whose handler list is empty, and events left without entries.
    void CleanList();

    // Handlers listening to the event from the observed object (null: any sender).
    size_t observerCount(std::string_view eventName, const void* observedObject = nullptr) const;
    // Observed-object entries the event has, empty ones included.
    size_t entryCount(std::string_view eventName) const;

  private:
    // Shared by a list and its copies, so that a handler removed during a delivery is skipped
    // by the walk in progress: its owner may already be gone.
    struct Entry {
        EventHandler handler;
        bool removed = false;
    };
    using HandlerList = std::vector<std::shared_ptr<Entry>>;
    using ListPtr = std::shared_ptr<HandlerList>;
    using ListsByObject = std::unordered_map<const void*, ListPtr>;

    const void* keyFor(const void* observedObject) const {
        return observedObject ? observedObject : this;
    }
    bool isInvoking(const HandlerList* list) const;
    // The list to change: itself, or a copy put in its place while it is being delivered.
    HandlerList& writable(ListPtr& list);
    void deliver(std::string_view eventName, ListPtr list, const void* sender,
                 const std::any& parameter);
    const ListPtr* find(std::string_view eventName, const void* key) const;

    std::map<std::string, ListsByObject, std::less<>> eventList_;
    // Lists being delivered right now, once per delivery in progress (deliveries nest).
    std::vector<const HandlerList*> invokingHandles_;
};

}  // namespace sl
