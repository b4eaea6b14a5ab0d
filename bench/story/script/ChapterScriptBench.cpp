// Mapping a 3,000-row chapter script (about 2 MB) beside a raw simdjson DOM parse of the same
// bytes in the same run. The last lines give each mapping's throughput as a share of the raw
// parse's (best repetition of each).
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>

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

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            double& best = times_[run.run_name.function_name];
            double t = run.GetAdjustedRealTime();
            if (best == 0 || t < best) best = t;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double raw = times_["rawDomParse"];
        for (const char* name : {"parseChapterScript", "mapMasterDataOnly"}) {
            double t = times_[name];
            if (raw > 0 && t > 0)
                std::printf("%s runs at %.0f%% of the raw DOM parse's throughput (goal: 50%%)\n",
                            name, 100.0 * raw / t);
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

BENCHMARK(rawDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(parseChapterScript)->Unit(benchmark::kMillisecond);
BENCHMARK(mapMasterDataOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
