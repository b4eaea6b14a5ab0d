// The longest frame while many game-server requests and a large package download run
// against a local storyloom-server: the HTTP client must never hold a frame up. Each
// iteration starts 64 start-up calls through URLHandler and the download of a 32 MB package,
// then runs frames until all have ended; the figure is the longest frame's own work (the
// sleeps between frames are not counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/net/HttpClient.h"
#include "platform/package/PackageWriter.h"
#include "server/URLHandler.h"
#include "server/endpoints/StartupCalls.h"
#include "state/GameData.h"
#include "support/GameServerProcess.h"

namespace {

constexpr int kRequests = 64;
constexpr std::size_t kPackageBytes = 32u << 20;

// A package with one picture of random bytes (stored, so the file is as large).
std::filesystem::path writeLargePackage() {
    auto file = std::filesystem::temp_directory_path() / "sl-frame-bench-book_9.en";
    std::vector<std::uint8_t> bytes(kPackageBytes);
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    sl::PackageWriter writer("book_9.en", 1);
    (void)writer.add(sl::AssetKind::image, "bg_large", "images/bg_large.png", std::move(bytes));
    (void)writer.write(file);
    return file;
}

void BM_LongestFrameWhileRequestsRun(benchmark::State& state) {
    sl::setConsoleLogLevel(sl::LogLevel::warning);  // every call logs a line
    sl::test::GameServerProcess server;
    const auto package = writeLargePackage();
    server.addPackage("book_9.en", package);
    sl::Engine engine{sl::Clock::fixedStep()};
    auto& data = engine.scenes().persistentScene().createNode("GameData").addComponent<sl::GameData>();
    data.m_GAME_SERVER_URL = server.address();
    auto& http = engine.service<sl::HttpClient>();
    const auto file = std::filesystem::temp_directory_path() / "sl-frame-bench-download";
    double longest = 0, total = 0;
    std::int64_t frames = 0, failures = 0;
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < kRequests; ++i) {
            sl::APICall call = i % 2 ? sl::StartupCalls::getToken() : sl::StartupCalls::forceUpgrade();
            sl::URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm, [&](const std::string& t) {
                ++answered;
                failures += t.starts_with("error:");
            });
        }
        bool downloaded = false;
        sl::HttpRequest download;
        download.url = server.address() + "/content/Windows/1.0.0/book_9.en";
        download.saveTo = file;
        http.send(std::move(download), [&](sl::Result<sl::HttpResponse> r) {
            downloaded = true;
            failures += !r || r->bodyBytes < kPackageBytes;
        });
        while (answered < kRequests || !downloaded) {
            auto start = std::chrono::steady_clock::now();
            engine.runFrame();
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::filesystem::remove(file);
    std::filesystem::remove(package);
    state.counters["longest_frame_ms"] = longest;
    state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_LongestFrameWhileRequestsRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
