// A typewriter reveal running frame after frame: each frame only moves the label's visible
// limit, so there is no layout and no heap allocation per frame (counted with a replaced
// operator new). One variant also draws the label in the headless renderer; the still frame
// beside it shows what the renderer's own frame allocates, with and without the label.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextProcessorLibrary.h"

namespace {

const std::string kText =
    "<type=30>I never thought I'd see you here again, <b>Leo</b>. After everything that "
    "happened last summer, after the <i>letters</i> and the long silence, you just walk into "
    "my café as if nothing changed? <color=#C2185B>Say something.</color> Anything at all. I "
    "kept your scarf, you know. Every single day I thought about throwing it away.</>";

void runReveal(benchmark::State& state, bool draw) {
    sl::Engine engine{sl::Clock::fixedStep(1.0 / 60.0)};
    if (draw) engine.service<sl::Renderer>();
    sl::Node& canvas = engine.scenes().activeScene().createNode("canvas");
    canvas.addComponent<sl::Canvas>();
    sl::Node& node = canvas.createChild("text");
    node.setSize({820, 400});
    auto& label = node.addComponent<sl::RichTextLabel>();
    label.setFontSize(40);
    auto& text = node.addComponent<sl::MessageBoxText>();
    engine.service<sl::TextProcessorLibrary>().configureStoryText(text);

    long long frames = 0, allocated = 0, reveals = 1;
    std::uint64_t layouts = 0;
    text.ShowText(kText);
    engine.runFrames(60);  // the first frames render the runs' pictures and warm the renderer
    for (auto _ : state) {
        if (!text.isRevealing()) {
            state.PauseTiming();
            ++reveals;
            text.ShowText(kText);
            engine.runFrames(2);
            state.ResumeTiming();
        }
        std::uint64_t layoutsBefore = label.layoutCount();
        long long before = static_cast<long long>(sl::bench::allocationCount());
        engine.runFrame();
        allocated += static_cast<long long>(sl::bench::allocationCount()) - before;
        layouts += label.layoutCount() - layoutsBefore;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(frames);
    state.counters["layouts_per_frame"] =
        static_cast<double>(layouts) / static_cast<double>(frames);
    state.counters["frames_per_reveal"] =
        static_cast<double>(frames) / static_cast<double>(reveals);
}

// The same frame with nothing typing: what drawing itself costs and allocates.
void BM_StillFrameDrawn(benchmark::State& state) {
    sl::Engine engine{sl::Clock::fixedStep(1.0 / 60.0)};
    engine.service<sl::Renderer>();
    sl::Node& canvas = engine.scenes().activeScene().createNode("canvas");
    canvas.addComponent<sl::Canvas>();
    sl::Node& node = canvas.createChild("text");
    node.setSize({820, 400});
    auto& label = node.addComponent<sl::RichTextLabel>();
    label.setFontSize(40);
    if (state.range(0)) label.setText(kText);
    engine.runFrames(60);
    long long frames = 0, allocated = 0;
    for (auto _ : state) {
        long long before = static_cast<long long>(sl::bench::allocationCount());
        engine.runFrame();
        allocated += static_cast<long long>(sl::bench::allocationCount()) - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(frames);
}
BENCHMARK(BM_StillFrameDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RevealFrame(benchmark::State& state) {
    runReveal(state, false);
}
void BM_RevealFrameDrawn(benchmark::State& state) {
    runReveal(state, true);
}
BENCHMARK(BM_RevealFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RevealFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
