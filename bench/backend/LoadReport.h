#pragma once
// What the server benchmarks share: how long a load runs and how its figures are reported.
#include "LoadClient.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace sl::backend::bench {

// STORYLOOM_BENCH_SECONDS (default 1, enough for CI's smoke run).
std::chrono::milliseconds loadDuration();

// Requests per second, p50 and p99, counts; failed requests mark the run as an error.
void report(benchmark::State& state, const LoadResult& result);

}  // namespace sl::backend::bench
