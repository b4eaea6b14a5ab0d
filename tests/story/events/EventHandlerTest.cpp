/*
 * Checks the three things callers rely on in an EventHandler: comparison, dispatch and the test
 * for emptiness. Handlers are built from an object plus a method or a number, then compared,
 * called or converted to bool, and a call counter in the target shows which function ran.
 */
#include "story/events/EventHandler.h"

#include <gtest/gtest.h>

namespace sl {
namespace {

struct Base {
    int calls = 0;
    void onEvent(const void*, const std::any&) { ++calls; }
    void refresh() { ++calls; }
    virtual ~Base() = default;
    // Adds 1 here but 10 in Derived, so the counter tells which override ran.
    virtual void onVirtual() { ++calls; }
};
struct Derived : Base {
    void onVirtual() override { calls += 10; }
};

TEST(EventHandler, EqualWhenTheSameMethodOfTheSameObject) {
    Base a, b;
    EXPECT_EQ(EventHandler::method(&a, &Base::onEvent), EventHandler::method(&a, &Base::onEvent));
    EXPECT_NE(EventHandler::method(&a, &Base::onEvent), EventHandler::method(&b, &Base::onEvent));
    EXPECT_NE(EventHandler::method(&a, &Base::refresh), EventHandler::method(&a, &Base::onVirtual));
    EXPECT_NE(EventHandler::method(&a, &Base::onEvent), EventHandler::method(&a, &Base::refresh));
    // The two lambdas have different types, so the handlers can be equal only through their object
    // and number.
    EXPECT_EQ(EventHandler::bind(&a, 1, [](const void*, const std::any&) {}),
              EventHandler::bind(&a, 1, [](const void*, const std::any&) {}));
    EXPECT_NE(EventHandler::bind(&a, 1, [](const void*, const std::any&) {}),
              EventHandler::bind(&a, 2, [](const void*, const std::any&) {}));
    EXPECT_NE(EventHandler::bind(&a, 1, [](const void*, const std::any&) {}),
              EventHandler::bind(&b, 1, [](const void*, const std::any&) {}));
}

TEST(EventHandler, CallsTheMethodVirtuallyThroughABase) {
    Derived d;
    Base* asBase = &d;
    EventHandler viaDerived = EventHandler::method(&d, &Base::onVirtual);
    // The static pointer type, Derived* or Base*, makes no difference to equality.
    EXPECT_EQ(viaDerived, EventHandler::method(asBase, &Base::onVirtual));
    viaDerived(nullptr, {});
    EXPECT_EQ(d.calls, 10);
}

TEST(EventHandler, AnEmptyHandlerIsFalse) {
    Base a;
    EXPECT_FALSE(EventHandler{});
    EXPECT_FALSE(EventHandler::bind(&a, 1, nullptr));
    // A null target empties the handler even though the method is valid.
    EXPECT_FALSE(EventHandler::method(static_cast<Base*>(nullptr), &Base::refresh));
    EXPECT_TRUE(EventHandler::method(&a, &Base::refresh));
}

}  // namespace
}  // namespace sl
