// Resuming waiting routines: one frame of the engine with N routines that all resume in it
// (goal: 10,000 in at most 1 ms), and with N routines whose wait is not over yet.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

using namespace sl;

Routine everyFrame() {
    for (;;) co_await NextFrame{};
}

Routine inner() {
    co_await NextFrame{};
}
Routine nestedEveryFrame() {
    for (;;) co_await inner();
}

Routine rarely() {
    for (;;) co_await Seconds{3600};
}

template <Routine (*Make)()>
void runFrames(benchmark::State& state) {
    Engine engine{Clock::fixedStep(1.0 / 60)};
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.routines().start(Make());
    engine.runFrames(3);  // warm
    for (auto _ : state) engine.runFrame();
    state.counters["routines"] = count;
    // Seconds of frame time per routine.
    state.counters["per_routine"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Every routine resumes in every frame.
BENCHMARK(runFrames<everyFrame>)
    ->Name("ResumeWaitingRoutines/NextFrame")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
// Every routine's nested routine ends and the outer one starts another, every frame.
BENCHMARK(runFrames<nestedEveryFrame>)
    ->Name("ResumeWaitingRoutines/Nested")
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
// The waits are not over: the cost of looking at them.
BENCHMARK(runFrames<rarely>)
    ->Name("SkipWaitingRoutines/Seconds")
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
