// Start-up on loopback: a fresh install (language, agreement and login answered at once) to
// the first line of chapter 1, paced at 60 frames a second against a real storyloom-server.
// Figures: the whole time; the time the loading bar's own steps take (2 percent a frame, the
// pace the loading screen sets: frames in which the bar moved, at 1/60 s each); the time
// beyond that, and how much of it comes before the bar first moves (the language chooser's
// fade-out, 0.4 s, is there); the longest frame (work only, without the pacing wait) while
// requests and downloads run, and the longest of all (scene builds included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "content/AssetBundleManager.h"
#include "platform/core/Node.h"
#include "platform/net/HttpClient.h"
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
    double total = 0, bar = 0, beforeBar = 0, longest = 0, longestNetwork = 0, frames = 0;
    for (auto _ : state) {
        testing::TempFolder player("storyloom-bench-player");
        testing::GameUnderTest game(server.address(), player.path(), {}, Clock::real());
        game.start();
        int barFrames = 0, frameCount = 0;
        double longestFrame = 0, longestNetworkFrame = 0, firstBarAt = -1;
        float lastFill = -1;
        const auto start = Steady::now();
        auto next = start;
        while (game.lines.empty() && Steady::now() - start < std::chrono::seconds(60)) {
            const bool network = game.engine.service<HttpClient>().runningCount() > 0 ||
                                 !AssetBundleManager::Instance().LoadingBundles().empty();
            const auto begin = Steady::now();
            game.engine.runFrame();
            const double work = milliseconds(Steady::now() - begin);
            longestFrame = std::max(longestFrame, work);
            if (network) longestNetworkFrame = std::max(longestNetworkFrame, work);
            ++frameCount;
            const float fill = barFill();
            if (fill >= 0 && fill != lastFill) {
                ++barFrames;
                if (firstBarAt < 0) firstBarAt = milliseconds(Steady::now() - start);
            }
            lastFill = fill;
            next += frameTime;
            std::this_thread::sleep_until(next);
        }
        if (game.lines.empty()) state.SkipWithError("the first story line never came");
        total += milliseconds(Steady::now() - start);
        bar += barFrames * 1000.0 / 60.0;
        beforeBar += std::max(0.0, firstBarAt);
        longest = std::max(longest, longestFrame);
        longestNetwork = std::max(longestNetwork, longestNetworkFrame);
        frames += frameCount;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["total_ms"] = total / runs;
    state.counters["bar_ms"] = bar / runs;
    state.counters["beyond_bar_ms"] = (total - bar) / runs;
    state.counters["before_bar_ms"] = beforeBar / runs;
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_network_frame_ms"] = longestNetwork;
    state.counters["frames"] = frames / runs;
}
BENCHMARK(BM_FreshInstallToFirstStoryLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();
