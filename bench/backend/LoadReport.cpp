/*
 * Reads a load's length from the environment and turns its result into benchmark counters.
 */
#include "LoadReport.h"

#include <algorithm>
#include <cstdlib>

namespace sl::backend::bench {

std::chrono::milliseconds loadDuration() {
    const char* seconds = std::getenv("STORYLOOM_BENCH_SECONDS");
    double s = seconds ? std::atof(seconds) : 1.0;
    // "1.5" gives 1500 ms; text that is not a number reads as 0 and is raised to 200 ms.
    return std::chrono::milliseconds(static_cast<long>(std::max(0.2, s) * 1000));
}

void report(benchmark::State& state, const LoadResult& r) {
    state.counters["req_per_s"] = r.requestsPerSecond();
    state.counters["p50_ms"] = r.percentileMs(50);
    state.counters["p99_ms"] = r.percentileMs(99);
    state.counters["requests"] = static_cast<double>(r.requests);
    state.counters["failures"] = static_cast<double>(r.failures);
    if (r.failures > 0) state.SkipWithError("some requests failed");
}

}  // namespace sl::backend::bench
