// Heap allocations in one steady-state frame (goal: 0) with 1,000 tweens and 1,000 routines
// running in a live scene, counted by the replaced operator new of AllocationCounter.cpp.
// "allocs_per_frame" is the figure; "Churn" also ends and makes 100 tweens every frame.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"

namespace {

using namespace sl;

// A component that updates every frame and runs a routine waiting on frames and seconds.
class Ticker : public Component {
  public:
    int ticks = 0;

  protected:
    void onEnable() override { startRoutine(loop()); }
    void update() override { ++updates_; }

  private:
    Routine loop() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
            co_await Seconds{0.05};
        }
    }
    int updates_ = 0;
};

constexpr int nodeCount = 1000;

struct Rig {
    Engine engine{Clock::fixedStep(1.0 / 60)};
    TweenManager& tweens = engine.service<TweenManager>();
    std::vector<Node*> nodes;
    std::vector<float> values = std::vector<float>(nodeCount);

    Rig() {
        for (int i = 0; i < nodeCount; ++i) {
            Node& n = engine.scenes().activeScene().createNode("n");
            n.addComponent<Ticker>();
            nodes.push_back(&n);
        }
    }
};

// setup_allocs shows the counter at work: building the rig allocates plenty.
void report(benchmark::State& state, std::uint64_t setup, std::uint64_t frames) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["setup_allocs"] = static_cast<double>(setup);
}

void steadyState(benchmark::State& state) {
    const std::uint64_t start = sl::bench::allocationCount();
    Rig rig;
    for (int i = 0; i < nodeCount; ++i) {
        Node& n = *rig.nodes[static_cast<std::size_t>(i)];
        float* v = &rig.values[static_cast<std::size_t>(i)];
        Tween t = i % 4 == 0   ? rig.tweens.move(n, {100, 50}, 1.0)
                  : i % 4 == 1 ? rig.tweens.scale(n, 2.0f, 0.7).setEase(Ease::outBack)
                  : i % 4 == 2 ? rig.tweens.shakeRotation(n, 0.5, 30)
                               : rig.tweens.value(
                                     v, [v] { return *v; }, [v](float x) { *v = x; }, 1, 0.9);
        t.setLoops(-1, LoopType::yoyo).onComplete([] {});
    }
    rig.engine.runFrames(10);
    const std::uint64_t setup = sl::bench::allocationCount() - start;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = sl::bench::allocationCount();
        rig.engine.runFrame();
        allocations += sl::bench::allocationCount() - before;
    }
    report(state, setup, allocations);
}

void churn(benchmark::State& state) {
    const std::uint64_t start = sl::bench::allocationCount();
    Rig rig;
    std::size_t next = 0;
    // Ten frames long, so each frame about a tenth of them end and as many are made.
    auto makeSome = [&](int count) {
        for (int k = 0; k < count; ++k, ++next) {
            Node& n = *rig.nodes[next % nodeCount];
            rig.tweens.moveLocal(n, {static_cast<float>(next % 7), 3}, 10.0 / 60);
        }
    };
    makeSome(nodeCount);
    for (int f = 0; f < 30; ++f) {  // warm: the pools reach their working size
        makeSome(100);
        rig.engine.runFrame();
    }
    const std::uint64_t setup = sl::bench::allocationCount() - start;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = sl::bench::allocationCount();
        makeSome(100);
        rig.engine.runFrame();
        allocations += sl::bench::allocationCount() - before;
    }
    report(state, setup, allocations);
}

}  // namespace

BENCHMARK(steadyState)->Name("FrameAllocations/SteadyState")->Unit(benchmark::kMicrosecond);
BENCHMARK(churn)->Name("FrameAllocations/Churn")->Unit(benchmark::kMicrosecond);
