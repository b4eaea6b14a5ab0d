/*
 * These tests pin down how the event bus registers handlers and delivers events, above all when
 * handlers change the bus in the middle of a delivery. Observers are filed under an event name and
 * an optional sender; raising an event runs the handlers of that sender first and then those that
 * accept any sender. Handlers append to a shared trace, so one comparison checks who ran, how
 * often and in what order. Most tests use a bus of their own, while the extension test at the end
 * goes through the shared instance and must clean up after itself.
 */
#include "story/events/EventCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Log.h"
#include "story/events/EventCenterExtension.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Observers that write what they receive into one shared trace.
struct Listener {
    std::string name;
    // A reference, so all listeners of a test write into the fixture's one vector and their order
    // is kept.
    std::vector<std::string>& trace;

    void onEvent(const void*, const std::any&) { trace.push_back(name); }
    // The handler is bound to this object's address, so the listener must stay alive and in place
    // while its handler can still be called. Handlers made by separate calls on one listener
    // compare equal.
    EventHandler handler() { return EventHandler::method(this, &Listener::onEvent); }
};

class EventCenterTest : public ::testing::Test {
  protected:
    Listener listener(const std::string& name) { return Listener{name, trace}; }
    // Two std::function objects cannot be compared with each other, so the owner and the id are
    // what identify such a handler. Handlers that should count as different need different ids or
    // owners.
    EventHandler call(const void* owner, int id, std::function<void()> body) {
        return EventHandler::bind(owner, id, [body](const void*, const std::any&) { body(); });
    }

    EventCenter bus;
    std::vector<std::string> trace;
    static constexpr std::string_view event = EventNames::CurrencyValueUpdated;
};

using Trace = std::vector<std::string>;

TEST_F(EventCenterTest, AnEqualHandlerIsAddedOnce) {
    Listener a = listener("a");
    bus.AddObserver(event, a.handler());
    bus.AddObserver(event, a.handler());
    bus.RaiseEvent(event);
    bus.RaiseEvent(event);
    EXPECT_EQ(trace, (Trace{"a", "a"}));
    // The handler passed here is a fresh one, equal to the one registered; removal goes by
    // equality, and one removal is enough after the double add.
    bus.RemoveObserver(event, a.handler());
    bus.RaiseEvent(event);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(EventCenterTest, AHandlerRemovingItselfLetsTheOthersRunAndIsGoneNextTime) {
    Listener a = listener("a"), c = listener("c");
    // Declared before it is assigned so that the lambda can capture it by reference and pass its
    // own handler to RemoveObserver.
    EventHandler self;
    self = call(this, 1, [&] {
        trace.push_back("b");
        bus.RemoveObserver(event, self);
    });
    bus.AddObserver(event, a.handler());
    bus.AddObserver(event, self);
    bus.AddObserver(event, c.handler());
    bus.RaiseEvent(event);
    bus.RaiseEvent(event);
    EXPECT_EQ(trace, (Trace{"a", "b", "c", "a", "c"}));
}

TEST_F(EventCenterTest, AHandlerAddedDuringADeliveryRunsFromTheNextRaise) {
    Listener late = listener("late");
    bus.AddObserver(event, call(this, 1, [&] {
                        trace.push_back("adder");
                        bus.AddObserver(event, late.handler());
                    }));
    // The list being delivered does not grow: late is added during this raise and first runs in
    // the next one. The second add by the same handler is a duplicate and has no effect.
    bus.RaiseEvent(event);
    EXPECT_EQ(trace, (Trace{"adder"}));
    bus.RaiseEvent(event);
    EXPECT_EQ(trace, (Trace{"adder", "adder", "late"}));
}

TEST_F(EventCenterTest, SenderHandlersRunBeforeAnySenderHandlersWithTheRealSender) {
    int sender = 0, other = 0;
    std::vector<const void*> senders;
    std::vector<std::string> parameters;
    auto record = [&](const char* name) {
        // The first letter serves as the id, so "own" and "other" share one. They do not clash
        // because they are registered under different senders.
        return EventHandler::bind(this, name[0], [&, name](const void* s, const std::any& p) {
            trace.push_back(name);
            senders.push_back(s);
            parameters.push_back(std::any_cast<std::string>(p));
        });
    };
    bus.AddObserver(event, record("any"));
    bus.AddObserver(event, record("own"), &sender);
    bus.AddObserver(event, record("other"), &other);
    // The parameter is wrapped in std::string because any_cast needs the exact type; a bare
    // literal would be stored as a const char pointer and the cast would throw.
    bus.RaiseEvent(event, &sender, std::string("book_3.en"));
    // "any" was registered first but runs second, so the sender decides the order before
    // registration does. It still receives the real sender, not null.
    EXPECT_EQ(trace, (Trace{"own", "any"}));
    EXPECT_EQ(senders, (std::vector<const void*>{&sender, &sender}));
    EXPECT_EQ(parameters, (std::vector<std::string>{"book_3.en", "book_3.en"}));
}

TEST_F(EventCenterTest, RaisingWithoutSenderReachesOnlyAnySenderHandlers) {
    int sender = 0;
    bool absent = false;
    Listener own = listener("own");
    bus.AddObserver(event, own.handler(), &sender);
    bus.AddObserver(event, EventHandler::bind(this, 1, [&](const void* s, const std::any& p) {
                        absent = s == nullptr && !p.has_value();
                    }));
    bus.RaiseEvent(event);
    EXPECT_TRUE(absent);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventCenterTest, NothingIsDeliveredForUnobservedOrEmptyNames) {
    Listener a = listener("a");
    bus.AddObserver(event, a.handler());
    LogRecorder log;
    bus.RaiseEvent(EventNames::GamePaused);
    bus.RaiseEvent("");
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(log.count("EventName should not be empty!"), 1);
    // The only entry comes from the empty name; raising an event that nobody observes is silent.
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(EventCenterTest, RefusesEmptyNamesAndNullHandlersWithTheirErrors) {
    Listener a = listener("a");
    LogRecorder log;
    bus.AddObserver("", a.handler());
    bus.RemoveObserver("", a.handler());
    bus.AddObserver(event, EventHandler{});
    bus.RemoveObserver(event, EventHandler{});
    EXPECT_EQ(log.count("EventName should not be empty!"), 2);
    EXPECT_EQ(log.count("Handle should not be null!"), 2);
    EXPECT_EQ(bus.entryCount(""), 0u);
    EXPECT_EQ(bus.observerCount(event), 0u);
}

// The walked list stays as it was, except that a handler removed before its turn is skipped:
// removing usually comes with destroying its owner.
TEST_F(EventCenterTest, AHandlerRemovedByAnotherDuringADeliveryIsSkipped) {
    // The listener is on the heap so that it can be destroyed during the delivery. Its handler is
    // kept separately, because it is still needed for the removal and for the registration below.
    auto victim = std::make_unique<Listener>(listener("victim"));
    EventHandler victimHandler = victim->handler();
    bus.AddObserver(event, call(this, 1, [&] {
                        trace.push_back("killer");
                        // Removal comes before destruction: once the listener is gone, a call
                        // through its handler would reach a dead object.
                        bus.RemoveObserver(event, victimHandler);
                        victim.reset();
                    }));
    // Registered after the killer, so its turn has not yet come when it is removed.
    bus.AddObserver(event, victimHandler);
    bus.RaiseEvent(event);
    EXPECT_EQ(trace, (Trace{"killer"}));
}

TEST_F(EventCenterTest, ANestedRaiseOfTheSameEventKeepsBothDeliveriesIntact) {
    Listener late = listener("late");
    int depth = 0;
    bus.AddObserver(event, call(this, 1, [&] {
                        trace.push_back("raise" + std::to_string(depth));
                        // The counter ends the recursion: the outer call sees 0 and raises again,
                        // the inner call sees 1 and returns, leaving depth at 2.
                        if (depth++ > 0) return;
                        bus.RaiseEvent(event);
                        // The outer delivery is still walking the list the inner one ended.
                        bus.AddObserver(event, late.handler());
                    }));
    bus.RaiseEvent(event);
    // Late was added while the outer delivery was still under way, so it is missing here. In the
    // next raise the first handler records raise2 and returns at once, and late follows.
    EXPECT_EQ(trace, (Trace{"raise0", "raise1"}));
    trace.clear();
    bus.RaiseEvent(event);
    EXPECT_EQ(trace, (Trace{"raise2", "late"}));
}

TEST_F(EventCenterTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Listener after = listener("after");
    bus.AddObserver(event, call(this, 1, [] { throw std::runtime_error("boom"); }));
    bus.AddObserver(event, after.handler());
    LogRecorder log;
    bus.RaiseEvent(event);
    // The exception stops at the bus: it reaches neither the later handler nor the caller of
    // RaiseEvent.
    EXPECT_EQ(trace, (Trace{"after"}));
    EXPECT_EQ(log.count("a handler of Currency.Updated threw: boom"), 1);
}

TEST_F(EventCenterTest, CleanListDropsOnlyEmptyEntries) {
    int sender = 0;
    Listener a = listener("a"), b = listener("b");
    bus.AddObserver(event, a.handler());
    bus.AddObserver(event, b.handler(), &sender);
    bus.AddObserver(EventNames::GamePaused, a.handler());
    bus.RemoveObserver(event, b.handler(), &sender);
    bus.RemoveObserver(EventNames::GamePaused, a.handler());
    // The two entries are the one for any sender and the one for &sender, which is now empty.
    // Cleaning drops the empty one and keeps the entry that still holds a.
    EXPECT_EQ(bus.entryCount(event), 2u);  // removing leaves the entries in place
    bus.CleanList();
    EXPECT_EQ(bus.entryCount(event), 1u);
    EXPECT_EQ(bus.entryCount(EventNames::GamePaused), 0u);
    // With the sender's own entry gone, the raise still reaches the handler for any sender.
    bus.RaiseEvent(event, &sender);
    EXPECT_EQ(trace, (Trace{"a"}));
}

TEST(EventCenterExtension, TheCallerIsTheSender) {
    // The address of this local stands in for a component; the bus needs it as an identity and the
    // handler as its owner.
    int component = 0;
    const void* seen = nullptr;
    EventHandler handler =
        EventHandler::bind(&component, 1, [&](const void* s, const std::any&) { seen = s; });
    EventCenterExtension::AddObserver(&component, EventNames::RequestPopup, handler);
    EventCenterExtension::RaiseEvent(&component, EventNames::RequestPopup);
    EXPECT_EQ(seen, &component);
    // The shared instance outlives this test, and the handler refers to locals, so it has to be
    // removed before they go out of scope.
    EventCenterExtension::RemoveObserver(&component, EventNames::RequestPopup, handler);
    EXPECT_EQ(EventCenter::instance().observerCount(EventNames::RequestPopup), 0u);
}

}  // namespace
}  // namespace sl
