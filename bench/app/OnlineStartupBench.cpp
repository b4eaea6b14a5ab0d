// Start-up on loopback: a fresh install (language, agreement and login answered at once) to
// the first line of chapter 1, paced at 60 frames a second against a real storyloom-server.
// Figures: the whole time; the time the loading bar's own steps take (2 percent a frame, the
// pace the loading screen sets: frames in which the bar moved, at 1/60 s each); the time
// beyond that; and the longest frame (work only, without the pacing wait) while requests and
// downloads run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Node.h"
#include "screens/ScreenNodes.h"
#include "support/GameServerProcess.h"
#include "support/GameUnderTest.h"
#include "support/TempFolder.h"

namespace sl {
namespace {

using Steady = std::chrono::steady_clock;

double milliseconds(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

float barFill() {
    Node* loading = findSceneNode("loadingObj");
    Node* fill = loading ? loading->find("loadingBarMask/progressbar") : nullptr;
    return fill && fill->activeInHierarchy() ? fill->localScale().x : -1.0f;
}

void BM_FreshInstallToFirstStoryLine(benchmark::State& state) {
    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    const auto frameTime = std::chrono::microseconds(16667);
    double total = 0, bar = 0, longest = 0, frames = 0;
    for (auto _ : state) {
        testing::TempFolder player("storyloom-bench-player");
        testing::GameUnderTest game(server.address(), player.path(), {}, Clock::real());
        game.start();
        int barFrames = 0, frameCount = 0;
        double longestFrame = 0;
        float lastFill = -1;
        const auto start = Steady::now();
        auto next = start;
        while (game.lines.empty() && Steady::now() - start < std::chrono::seconds(60)) {
            const auto begin = Steady::now();
            game.engine.runFrame();
            longestFrame = std::max(longestFrame, milliseconds(Steady::now() - begin));
            ++frameCount;
            const float fill = barFill();
            if (fill >= 0 && fill != lastFill) ++barFrames;
            lastFill = fill;
            next += frameTime;
            std::this_thread::sleep_until(next);
        }
        if (game.lines.empty()) state.SkipWithError("the first story line never came");
        total += milliseconds(Steady::now() - start);
        bar += barFrames * 1000.0 / 60.0;
        longest = std::max(longest, longestFrame);
        frames += frameCount;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["total_ms"] = total / runs;
    state.counters["bar_ms"] = bar / runs;
    state.counters["beyond_bar_ms"] = (total - bar) / runs;
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames / runs;
}
BENCHMARK(BM_FreshInstallToFirstStoryLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();
