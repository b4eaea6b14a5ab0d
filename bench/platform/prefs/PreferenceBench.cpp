// What one set costs (in memory at once, written behind by the store's writer), and a read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/PreferenceStore.h"

namespace {

// The process id keeps runs going on at the same time in separate folders; both benchmarks of one
// run share the path, so each removes it when done.
std::filesystem::path scratchFolder() {
    return std::filesystem::temp_directory_path() / ("sl_prefs_bench_" + std::to_string(getpid()));
}

void setInt(benchmark::State& state) {
    std::filesystem::path folder = scratchFolder();
    {
        sl::PreferenceStore prefs(folder);
        int64_t value = 0;
        // The value grows with each pass (1, 2, 3, ...), so no set repeats the number already
        // stored.
        for (auto _ : state) prefs.setInt("GAME_DATA_GEM_KEY", ++value);
        state.SetItemsProcessed(state.iterations());
    }
    // The inner block has destroyed the store by now, so its folder is deleted only after it.
    std::filesystem::remove_all(folder);
}

void getString(benchmark::State& state) {
    std::filesystem::path folder = scratchFolder();
    {
        sl::PreferenceStore prefs(folder);
        // Set once before the timed loop, so that each read asks for a key that was given a value.
        prefs.setString("book_3_CHOOSE_CHAR_HAIR_KEY", "hair_2");
        for (auto _ : state)
            benchmark::DoNotOptimize(prefs.getString("book_3_CHOOSE_CHAR_HAIR_KEY"));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(setInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(getString)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
