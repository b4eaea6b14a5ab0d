// One engine frame with N running tweens (goal: 10,000 in at most 1 ms). The nodes are kept
// outside any scene, so the frame's cost is the tweens' and not the scene walk's.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"

namespace {

using namespace sl;

struct Rig {
    Engine engine{Clock::fixedStep(1.0 / 60)};
    TweenManager& tweens = engine.service<TweenManager>();
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<float> values;
    std::vector<Color> colors;

    explicit Rig(int count) : values(static_cast<std::size_t>(count)), colors(values.size()) {
        for (int i = 0; i < count; ++i) nodes.push_back(std::make_unique<Node>("n"));
    }
};

// Every tween loops for ever, so each frame of the benchmark is the same.
Tween makeMixed(Rig& rig, std::size_t i) {
    Node& n = *rig.nodes[i];
    switch (i % 8) {
        case 0:
            return rig.tweens.move(n, {100, 50}, 1.0);
        case 1:
            return rig.tweens.rotateLocal(n, 170, 1.0);
        case 2:
            return rig.tweens.scale(n, 2.0f, 1.0).setEase(Ease::outBack);
        case 3:
            return rig.tweens.size(n, {300, 40}, 1.0).setEase(Ease::inOutExpo);
        case 4: {
            float* v = &rig.values[i];
            return rig.tweens.value(
                v, [v] { return *v; }, [v](float x) { *v = x; }, 1, 1.0);
        }
        case 5: {
            Color* c = &rig.colors[i];
            return rig.tweens.color(
                c, [c] { return *c; }, [c](Color x) { *c = x; }, Color::clear(), 1.0);
        }
        case 6:
            return rig.tweens.shakePosition(n, 1.0, {5, 5});
        default:
            return rig.tweens.path(n, {{50, 0}, {50, 50}, {0, 50}}, 1.0);
    }
}

void runningTweens(benchmark::State& state, bool mixed) {
    const auto count = static_cast<int>(state.range(0));
    Rig rig(count);
    for (std::size_t i = 0; i < rig.nodes.size(); ++i) {
        Tween t = mixed ? makeMixed(rig, i) : rig.tweens.moveLocal(*rig.nodes[i], {100, 50}, 1.0);
        t.setLoops(-1, LoopType::yoyo);
    }
    rig.engine.runFrames(3);
    for (auto _ : state) rig.engine.runFrame();
    state.counters["tweens"] = static_cast<double>(rig.tweens.activeCount());
    // Seconds of frame time per tween.
    state.counters["per_tween"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void localMoves(benchmark::State& state) {
    runningTweens(state, false);
}
void mixedKinds(benchmark::State& state) {
    runningTweens(state, true);
}

}  // namespace

BENCHMARK(localMoves)
    ->Name("RunningTweens/LocalMove")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
// World moves, rotations, scales, sizes, float and colour values, shakes and paths.
BENCHMARK(mixedKinds)->Name("RunningTweens/Mixed")->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
