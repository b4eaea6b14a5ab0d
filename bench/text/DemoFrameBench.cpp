// One frame of the bubbles demo (café picture, narration, two bubbles, three choices) in the
// headless software renderer at 540×960, after everything has come in.
#include <benchmark/benchmark.h>

#include "app/demos/BubblesDemo.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

namespace {

void BM_BubblesDemoFrame(benchmark::State& state) {
    sl::Engine engine{sl::Clock::fixedStep(1.0 / 60.0)};
    engine.service<sl::Renderer>();
    engine.scenes().registerScene("demo:bubbles", sl::buildBubblesDemo);
    engine.scenes().loadScene("demo:bubbles");
    engine.runFrames(420);
    for (auto _ : state) engine.runFrame();
}
BENCHMARK(BM_BubblesDemoFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
