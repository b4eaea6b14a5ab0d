// Mapping a 3,000-row chapter script (about 2.6 MB) beside a raw simdjson DOM parse of the same
// bytes in the same run. The last lines give each mapping's MB/s and its share of the raw
// parse's throughput: the medians when run with --benchmark_repetitions (5 is a good number on
// a shared machine; add --benchmark_enable_random_interleaving=true so that a change of load
// hits every benchmark alike), otherwise the single measurement.
//
// The goal is measured by mapMasterDataOnly: parse and fill, the records destroyed outside the
// timing, as the raw parse keeps its document too. parseChapterScript is the chapter
// controller's whole load (mapping, checks, index) with the script dropped inside the timing.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>

#include "support/ParseShareReporter.h"
#include "SyntheticChapter.h"
#include "platform/json/JsonReader.h"
#include "story/ChapterScript.h"

namespace {

using sl::storybench::syntheticChapterText;

void rawDomParse(benchmark::State& state) {
    const std::string& text = syntheticChapterText();
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// What the chapter controller does: map, check the rows, build the lookup index. The script is
// dropped inside the timing, as a game drops a chapter when the next one loads.
void parseChapterScript(benchmark::State& state) {
    const std::string& text = syntheticChapterText();
    int rows = 0;
    for (auto _ : state) {
        sl::Result<sl::ChapterScript> script = sl::ChapterScript::parse(text, "bench");
        if (!script) state.SkipWithError("parse");
        rows = script->RowCount();
        benchmark::DoNotOptimize(script);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["rows"] = rows;
}

// The mapping alone, records destroyed outside the timing (the raw parse keeps its document).
void mapMasterDataOnly(benchmark::State& state) {
    const std::string& text = syntheticChapterText();
    for (auto _ : state) {
        auto script = sl::json::read<sl::MasterData>(text);
        if (!script) state.SkipWithError("map");
        state.PauseTiming();
        script = sl::Error{};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(rawDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(parseChapterScript)->Unit(benchmark::kMillisecond);
BENCHMARK(mapMasterDataOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sl::bench::ParseShareReporter reporter("rawDomParse", syntheticChapterText().size(), {{"mapMasterDataOnly", "records destroyed outside the timing", true},
         {"parseChapterScript", "map, check, index; dropped inside the timing", false}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
