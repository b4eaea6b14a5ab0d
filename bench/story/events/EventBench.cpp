// Raising one event to 100 handlers (goal: at most 5 µs), beside the same with one sender's own
// list in front and with a text parameter.
#include <benchmark/benchmark.h>

#include <any>
#include <string>
#include <vector>

#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace {

struct Observer {
    int calls = 0;
    void onEvent(const void*, const std::any&) { ++calls; }
};

void raiseToHandlers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    sl::EventCenter bus;
    // Sized in full before registering, because each handler is bound to an element's address and
    // a growing vector would move the elements.
    std::vector<Observer> observers(static_cast<size_t>(count));
    int sender = 0;
    for (Observer& o : observers)
        bus.AddObserver(sl::EventNames::CurrencyValueUpdated,
                        sl::EventHandler::method(&o, &Observer::onEvent));
    for (auto _ : state) bus.RaiseEvent(sl::EventNames::CurrencyValueUpdated, &sender);
    // Reading a count after the loop keeps the increments observable, so the optimiser can't
    // discard them.
    benchmark::DoNotOptimize(observers.front().calls);
    state.counters["handlers"] = count;
}

void raiseToSenderAndAnySender(benchmark::State& state) {
    sl::EventCenter bus;
    std::vector<Observer> observers(100);
    int sender = 0;
    // Odd indexes register for this sender and even ones with a null sender, 50 of each, so the
    // handler total matches the 100-handler run above.
    for (size_t i = 0; i < observers.size(); ++i)
        bus.AddObserver(sl::EventNames::AssetBundleDownloaded,
                        sl::EventHandler::method(&observers[i], &Observer::onEvent),
                        i % 2 ? &sender : nullptr);
    // Built once outside the loop, so making the string isn't part of the timed raise.
    const std::any packageName = std::string("book_12.en");
    for (auto _ : state)
        bus.RaiseEvent(sl::EventNames::AssetBundleDownloaded, &sender, packageName);
    benchmark::DoNotOptimize(observers.front().calls);
}

}  // namespace

// One handler beside 100 separates the fixed cost of a raise from the cost per handler.
BENCHMARK(raiseToHandlers)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(raiseToSenderAndAnySender)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
