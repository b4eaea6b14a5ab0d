// Figures for storyloom-server on loopback:
//  - update_book_status_api with 64 keep-alive connections, on SQLite and on PostgreSQL, beside
//    a static file served by the same program (the HTTP layer's own limit);
//  - fifty concurrent "chapter_reset" on one account holding 10 keys: 10 succeed, 40 are short.
// Each load runs STORYLOOM_BENCH_SECONDS seconds (default 1, enough for CI's smoke run).
#include "BenchServer.h"
#include "LoadClient.h"
#include "LoadReport.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <barrier>
#include <cstdlib>

namespace sl::backend::bench {
namespace {

// Also the number of players, since a connection's index picks its player.
constexpr int kConnections = 64;

bool resultOk(int status, const std::string& body) {
    return status == 200 && body.find("\"result_code\":\"200\"") != std::string::npos;
}

// Uses the same connection count and duration as the API load, so the two request rates can be set
// side by side.
void BM_StaticFileBaseline(benchmark::State& state) {
    BenchServer server(Store::sqlite);
    if (!server.ok()) return state.SkipWithError(server.error().c_str());
    const std::string request = getRequest("/content/Windows/1.0.0/master");
    LoadPlan plan;
    plan.port = server.port();
    plan.connections = kConnections;
    plan.duration = loadDuration();
    plan.request = [&](int, std::int64_t) { return request; };
    // The size is checked too, so a short answer with status 200 does not pass for the file.
    plan.accept = [](int status, const std::string& body) {
        return status == 200 && body.size() > 2048;
    };
    LoadResult result;
    for (auto _ : state) result = runLoad(plan);
    report(state, result);
}

void BM_UpdateBookStatus(benchmark::State& state, Store store) {
    BenchServer server(store);
    if (!server.ok()) return state.SkipWithError(server.error().c_str());
    std::vector<BenchPlayer> players;
    // The accounts are made before the timed loop, one per connection. From then on the vector is
    // only read, which lets all load threads use it without a lock.
    for (int c = 0; c < kConnections; ++c) players.push_back(server.newPlayer());
    LoadPlan plan;
    plan.port = server.port();
    plan.connections = kConnections;
    plan.duration = loadDuration();
    // Each player saves its position as it reads on: a new row (and a load-row key) each time.
    plan.request = [&](int c, std::int64_t n) {
        const BenchPlayer& p = players[static_cast<size_t>(c)];
        return formRequest(
            "/Quoria/update_book_status_api.php",
            formEncode(
                {{"user_id", p.userId},
                 {"token", p.token},
                 {"app_version", "0.1.0"},
                 {"platform_type", "a"},
                 {"language_code", "en"},
                 {"book_id", "1"},
                 {"chapter_id", std::to_string(1 + n % 3)},
                 {"chapter_index", std::to_string(n)},
                 {"game_name", "Mara"},
                 {"game_face_id", "1"},
                 {"game_hair_id", "2"},
                 {"game_outfit_id", "3"},
                 {"dependency_key", n % 4 == 0 ? "book_1_chapter_1_ACTION_LOAD_ROW_BY_KEY" : ""},
                 {"dependency_value", n % 4 == 0 ? std::to_string(n) : ""}}));
    };
    plan.accept = resultOk;
    LoadResult result;
    for (auto _ : state) result = runLoad(plan);
    report(state, result);
}

// Fifty players' worth of requests at once on one account that holds 10 keys.
void BM_FiftyConcurrentChapterResets(benchmark::State& state, Store store) {
    constexpr int kRequests = 50;
    int ok = 0, short_ = 0, other = 0;
    // Starts at -1, so a balance that was never read cannot pass the check for 0 at the end.
    std::int64_t keysLeft = -1;
    for (auto _ : state) {
        // Each iteration gets a new server and account, as the keys of the last one are spent.
        // With 10 keys and a price of 1, ten of the fifty requests can be paid.
        BenchServer server(store, 10);
        if (!server.ok()) return state.SkipWithError(server.error().c_str());
        BenchPlayer p = server.newPlayer();
        const std::string body = formEncode({{"user_id", p.userId},
                                             {"token", p.token},
                                             {"action_type", "chapter_reset"},
                                             {"action_content", "book_1_chapter_1"},
                                             {"book_id", "1"},
                                             {"chapter_id", "1"},
                                             {"price", "1"}});
        // Each thread writes its own element, so no lock is needed. An element left empty means
        // that no answer came, and it is counted under "other".
        std::vector<std::string> codes(kRequests);
        // Holds the threads until all have built their request, so that they reach the server as
        // close together as possible. Each then opens a connection of its own.
        std::barrier start(kRequests);
        std::vector<std::thread> threads;
        for (int i = 0; i < kRequests; ++i)
            threads.emplace_back([&, i] {
                const std::string request = formRequest("/Quoria/update_user_action_api.php", body);
                start.arrive_and_wait();
                auto res = exchangeOnce(server.port(), request);
                if (res)
                    codes[static_cast<size_t>(i)] =
                        nlohmann::json::parse(res->body, nullptr, false).value("result_code", "?");
            });
        // All threads must have ended before the codes are counted and the balance is read.
        for (auto& t : threads) t.join();
        ok = static_cast<int>(std::count(codes.begin(), codes.end(), "200"));
        short_ = static_cast<int>(std::count(codes.begin(), codes.end(), "104"));
        // Whatever is neither paid nor short of keys: 10 and 40 leave 0, while one lost answer
        // leaves 1.
        other = kRequests - ok - short_;
        keysLeft = server.keysOf(p);
    }
    state.counters["answered_200"] = ok;
    state.counters["answered_104"] = short_;
    state.counters["other"] = other;
    state.counters["keys_left"] = static_cast<double>(keysLeft);
    // Answers and balance are checked together. Eleven successes would mean that a key was spent
    // twice; ten with a key left would mean that a reset was not charged.
    if (ok != 10 || short_ != 40 || keysLeft != 0)
        state.SkipWithError("the account was not charged exactly ten times");
}

BENCHMARK(BM_StaticFileBaseline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// The capture adds its label to the benchmark's name and passes the store on, so one function
// gives a separate figure for each database.
BENCHMARK_CAPTURE(BM_UpdateBookStatus, SQLite, Store::sqlite)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateBookStatus, PostgreSQL, Store::postgresql)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// A single iteration is enough, as the outcome is a count to be checked and not a time to be
// averaged.
BENCHMARK_CAPTURE(BM_FiftyConcurrentChapterResets, SQLite, Store::sqlite)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FiftyConcurrentChapterResets, PostgreSQL, Store::postgresql)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sl::backend::bench

BENCHMARK_MAIN();
