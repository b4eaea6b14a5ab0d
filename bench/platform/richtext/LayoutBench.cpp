// Laying out a bubble's worth of marked-up text (about 300 characters) with the font cache
// warm: markup parse plus shaped layout with word wrap, as a label does when its text is set.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextMarkup.h"
#include "platform/richtext/TextLayout.h"

namespace {

const char* kBubbleText =
    "I never thought I'd see you here again, <b>Leo</b>. After everything that happened "
    "last summer, after the <i>letters</i> and the long silence, you just walk into my "
    "café as if nothing changed? <color=#C2185B>Say something.</color> Anything at all. "
    "I kept your scarf, you know. <size=40>Every single day</size> I thought about "
    "throwing it away, and every day I didn't.";

void BM_LayoutBubbleText(benchmark::State& state) {
    sl::Engine engine{sl::Clock::fixedStep()};
    auto& fonts = engine.service<sl::FontLibrary>();
    sl::LayoutSettings settings;
    settings.fontSize = 36;
    settings.width = 820;
    sl::MarkupText markup;
    sl::TextLayout layout;
    sl::parseMarkup(kBubbleText, markup);
    layout.build(markup, settings, fonts);  // warms the font cache
    for (auto _ : state) {
        sl::parseMarkup(kBubbleText, markup);
        layout.build(markup, settings, fonts);
        benchmark::DoNotOptimize(layout.textHeight());
    }
    state.counters["chars"] = static_cast<double>(std::string(kBubbleText).size());
    state.counters["glyphs"] = layout.characterCount();
    state.counters["lines"] = static_cast<double>(layout.lines().size());
}
BENCHMARK(BM_LayoutBubbleText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
