// Figures for storyloom-server against hostile clients on loopback:
//  - real requests while 500 idle connections, 200 clients sending their head one byte per
//    second and 100 sending their body one byte per second are held;
//  - 10,000 open keep-alive connections held by a server process, with its memory;
//  - SIGTERM to exit with 800 slow clients connected.
// CTest's smoke run uses a tenth of the connections for a second; the figures come from
// STORYLOOM_BENCH_FULL=1 STORYLOOM_BENCH_SECONDS=20 (past the 10 s request deadline).
#include "BenchServer.h"
#include "LoadClient.h"
#include "LoadReport.h"
#include "SlowClients.h"
#include "SpawnedServer.h"
#include "backend/http/OpenFileLimit.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace sl::backend::bench {
namespace {

// Unset, empty or any value other than exactly "1" selects the smoke run, so "true" keeps the
// small counts.
bool fullFigures() {
    const char* full = std::getenv("STORYLOOM_BENCH_FULL");
    return full && std::string(full) == "1";
}

// The figure's count in a full run, a tenth in a smoke run.
int scaled(int full) {
    // Integer division with a floor of one: 500 becomes 50 in a smoke run, and a count below 10,
    // which would divide to 0, becomes 1.
    return fullFigures() ? full : std::max(1, full / 10);
}

// The HTTP status alone does not tell success, since the API puts its own result code in the body.
// The match is on raw text, so it needs the JSON without a space after the colon.
bool tokenOk(int status, const std::string& body) {
    return status == 200 && body.find("\"result_code\":\"200\"") != std::string::npos;
}

// Built once at static initialisation; formRequest works from its arguments alone, so no other
// global has to exist first.
const std::string kTokenRequest = formRequest(
    "/Quoria/get_token_api.php", "device_id=&app_version=0.1.0&platform_type=a&language_code=en");

// The slow clients are opened before the load and stay until the function returns. They are
// declared after the server, so they are destroyed before it.
void BM_RealRequestsAmongSlowClients(benchmark::State& state) {
    // Server and clients share this process, so a loopback connection costs two descriptors: 800
    // held connections take about 1600 in a full run.
    raiseOpenFileLimit(20000);
    BenchServer server(Store::sqlite);
    if (!server.ok()) return state.SkipWithError(server.error().c_str());
    SlowClients idle(server.port(), SlowClients::Kind::idle, scaled(500));
    SlowClients heads(server.port(), SlowClients::Kind::slowHead, scaled(200));
    SlowClients bodies(server.port(), SlowClients::Kind::slowBody, scaled(100));
    std::atomic<bool> running = true;
    // runLoad blocks the calling thread, so the slow bytes need a thread of their own. Nothing may
    // return between here and the join, because destroying a joinable thread ends the program.
    std::thread dribbler([&] {
        while (running) {
            heads.tick();
            bodies.tick();
            // The second is slept in twenty pieces so that clearing the flag is noticed within
            // about 50 ms.
            for (int i = 0; i < 20 && running; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));  // one byte a second
        }
    });
    LoadPlan plan;
    plan.port = server.port();
    plan.connections = 4;
    plan.duration = loadDuration();
    plan.request = [](int, std::int64_t) { return kTokenRequest; };
    plan.accept = tokenOk;
    LoadResult result;
    for (auto _ : state) result = runLoad(plan);
    // The dribbler has to be joined before the counters are read: tick() changes the descriptors
    // and the reconnect count without a lock.
    running = false;
    dribbler.join();
    report(state, result);
    state.counters["idle_open"] = idle.open();
    state.counters["slow_open"] = heads.open() + bodies.open();
    state.counters["slow_reconnects"] = heads.reconnects() + bodies.reconnects();
}

void BM_KeepAliveConnectionsHeld(benchmark::State& state) {
    const int connections = scaled(10000);
    // Raised before the server is spawned, because a child process inherits its parent's limits.
    // Each process holds one end of every connection; the 1024 leave room for other files.
    raiseOpenFileLimit(connections + 1024L);
    BenchFolder data;
    // The limit is 100 above the held count, so the probe below still finds a place. The folder is
    // declared first so that it outlives the server using it.
    SpawnedServer server(
        data.path(), {"--max-connections", std::to_string(connections + 100), "--access-log", ""});
    if (!server.ok()) return state.SkipWithError("the server did not start");
    const std::string request = getRequest("/content/Windows/1.0.0/master");
    std::vector<int> fds;
    int held = 0;
    long before = 0, after = 0;
    LoadResult probe;
    for (auto _ : state) {
        // Taken before the first connection, so the growth up to the second reading can be divided
        // among the connections.
        before = server.residentKiB();
        for (int i = 0; i < connections; ++i) {
            int fd = connectLoopback(server.port());
            // Stopping at the first refusal leaves the held count short, which marks the run as an
            // error at the end.
            if (fd < 0) break;
            fds.push_back(fd);
            // A completed connect may only mean that the kernel queued it; an answered request
            // shows that the server itself has taken the connection.
            auto answer = exchangeOn(fd, request);
            held += answer && answer->status == 200 ? 1 : 0;
        }
        after = server.residentKiB();
        // A player's request while all of them are open.
        LoadPlan plan;
        plan.port = server.port();
        plan.connections = 1;
        plan.duration = std::chrono::milliseconds(300);
        plan.request = [](int, std::int64_t) { return kTokenRequest; };
        plan.accept = tokenOk;
        probe = runLoad(plan);
    }
    for (int fd : fds) close(fd);
    state.counters["connections_held"] = held;
    state.counters["server_rss_mib"] = static_cast<double>(after) / 1024.0;
    // A growth of 20,000 KiB over 10,000 held connections gives 2.0. With none held the division
    // is skipped.
    state.counters["kib_per_connection"] =
        held > 0 ? static_cast<double>(after - before) / held : 0.0;
    state.counters["probe_p50_ms"] = probe.percentileMs(50);
    state.counters["probe_failures"] = static_cast<double>(probe.failures);
    if (held != connections) state.SkipWithError("not every connection was held");
}

void BM_SigtermWithSlowClients(benchmark::State& state) {
    raiseOpenFileLimit(20000);
    BenchFolder data;
    double seconds = 0;
    int exit = -1, open = 0;
    for (auto _ : state) {
        SpawnedServer server(data.path(), {"--access-log", ""});
        if (!server.ok()) return state.SkipWithError("the server did not start");
        SlowClients heads(server.port(), SlowClients::Kind::slowHead, scaled(400));
        SlowClients bodies(server.port(), SlowClients::Kind::slowBody, scaled(400));
        // After three rounds a head client has sent three bytes and a body client its head plus
        // three more, so the signal finds every request half received.
        for (int i = 0; i < 3; ++i) {
            heads.tick();
            bodies.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        open = heads.open() + bodies.open();
        // The slow clients are still in scope here, so the server has to end while they are
        // connected. terminate() also forgets the process, so the destructor sends no second
        // signal.
        std::tie(seconds, exit) = server.terminate();
    }
    state.counters["slow_clients"] = open;
    state.counters["stop_s"] = seconds;
    state.counters["exit_code"] = exit;
    if (exit != 0) state.SkipWithError("the server did not exit with 0");
}

// One iteration, because the load inside sets its own length; letting the library repeat it would
// multiply the run time.
BENCHMARK(BM_RealRequestsAmongSlowClients)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepAliveConnectionsHeld)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SigtermWithSlowClients)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sl::backend::bench

BENCHMARK_MAIN();
