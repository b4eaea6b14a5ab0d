// Sampling pictures for the software renderer's scaled and turned draws (Resample.h), in
// nanoseconds per target pixel: a background zoomed or rolled over a 540×960 screen, a
// character layer shrunk to its place, and a one-to-one copy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/render/Resample.h"

namespace sl {
namespace {

struct Pixels {
    std::vector<std::uint32_t> words;
    PixelRows rows;
    Pixels(int w, int h) : words(static_cast<std::size_t>(w) * h) {
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        rows = {words.data(), w, h, w};
    }
};

void run(benchmark::State& state, int srcW, int srcH, const Affine& toSource, int w, int h) {
    Pixels source(srcW, srcH), target(w, h);
    for (auto _ : state) {
        resample(source.rows, {0, 0, srcW, srcH}, toSource, target.rows, {0, 0, w, h});
        benchmark::DoNotOptimize(target.words.data());
    }
    state.counters["ns/pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * w * h,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ResampleZoomedBackground(benchmark::State& state) {
    // 1024² shown 1.3 times larger than at rest (960 px high), the screen's middle.
    const float s = 1024.0f / (960.0f * 1.3f);
    run(state, 1024, 1024, {s, 0, 0, s, 512 - 270 * s, 512 - 480 * s}, 540, 960);
}
BENCHMARK(BM_ResampleZoomedBackground);

void BM_ResampleRolledBackground(benchmark::State& state) {
    const float s = 1024.0f / 960.0f, r = degToRad(4);
    const Affine turn{s * std::cos(r), s * std::sin(r), -s * std::sin(r), s * std::cos(r), 0, 0};
    Affine m = turn;
    const Vec2 centre = turn.apply({270, 480});
    m.tx = 512 - centre.x, m.ty = 512 - centre.y;
    run(state, 1024, 1024, m, 540, 960);
}
BENCHMARK(BM_ResampleRolledBackground);

void BM_ResampleShrunkCharacterLayer(benchmark::State& state) {
    run(state, 664, 1064, stretchMap({0, 0, 664, 1064}, {0, 0, 300, 480}, false, false), 300, 480);
}
BENCHMARK(BM_ResampleShrunkCharacterLayer);

void BM_ResampleOneToOne(benchmark::State& state) {
    run(state, 540, 960, stretchMap({0, 0, 540, 960}, {0, 0, 540, 960}, true, false), 540, 960);
}
BENCHMARK(BM_ResampleOneToOne);

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();
