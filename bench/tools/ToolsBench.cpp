// The authoring tools on chapters of the sizes authors write: lint of a generated 2,000-row
// chapter (goal: at most 20 ms), its branch graph, and explore of the demo book's chapter 1
// along every choice combination (reported).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "story/script/ChapterScript.h"
#include "story/script/ScriptGraph.h"
#include "support/GeneratedChapter.h"
#include "tools/chapter/ChapterSource.h"
#include "tools/explore/Explorer.h"
#include "tools/graph/BranchGraph.h"
#include "tools/lint/Linter.h"

namespace {

using namespace sl;
using namespace sl::tools;

// The text is generated once, on the first call, and the reference stays good until the program
// ends, so all benchmarks here share the same bytes.
const std::string& chapterText() {
    static const std::string text = test::generatedChapter(2000);
    return text;
}

// The package around the generated chapter: the characters its lines name.
LintPackage generatedPackage() {
    std::vector<LintAsset> assets{{AssetKind::text, "Chapter 1", "Chapter 1.json"},
                                  {AssetKind::nodeTemplate, "myChar_1", "myChar_1"},
                                  {AssetKind::nodeTemplate, "char_2", "char_2"},
                                  {AssetKind::nodeTemplate, "char_3", "char_3"}};
    // The reader callback stands in for files: a text asset gets its own copy of the chapter, and
    // the templates all get the same minimal JSON object.
    return LintPackage("book_9.en", assets, [](const LintAsset& a) -> Result<std::string> {
        if (a.kind == AssetKind::text) return chapterText();
        return std::string(R"({"name": "character"})");
    });
}

void lintGeneratedChapter(benchmark::State& state) {
    LintPackage package = generatedPackage();
    size_t found = 0;
    for (auto _ : state) {
        // A new list on each pass keeps findings from piling up, so found holds the count of the
        // last pass alone.
        Diagnostics out;
        lintPackage(package, {&package}, out);
        found = out.size();
        benchmark::DoNotOptimize(out);
    }
    // Even one finding turns the run into an error, so a time taken on a chapter with complaints
    // is not mistaken for a result.
    if (found != 0) state.SkipWithError("the generated chapter should lint clean");
    state.counters["rows"] = 2000;
    state.counters["MB"] = static_cast<double>(chapterText().size()) / 1e6;
}
BENCHMARK(lintGeneratedChapter)->Unit(benchmark::kMillisecond);

// Parsing stays outside the loop; the time covers building the script graph, deriving the branches
// and writing the DOT text.
void graphGeneratedChapter(benchmark::State& state) {
    Diagnostics ignored;
    Result<ChapterScript> script = ChapterScript::parse(chapterText(), "bench", ignored);
    size_t nodes = 0;
    for (auto _ : state) {
        ScriptGraph graph(*script);
        BranchGraph branches = buildBranchGraph(graph);
        std::string dot = toDot(*script, branches);
        nodes = branches.nodes.size();
        benchmark::DoNotOptimize(dot);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(graphGeneratedChapter)->Unit(benchmark::kMillisecond);

// Reads the book from the source tree path compiled in, so that folder must exist where the
// benchmark runs.
void exploreChapter1EveryCombination(benchmark::State& state) {
    auto chapter =
        loadChapter(std::filesystem::path(STORYLOOM_SOURCE_DIR) / "books/book_1/en", 1);
    if (!chapter) {
        state.SkipWithError(chapter.error().c_str());
        return;
    }
    ExploreReport report;
    for (auto _ : state) {
        report = explore(chapter->script, {100000, 0, 1});
        benchmark::DoNotOptimize(report);
    }
    state.counters["paths"] = report.paths;
    // Starting with 100.0 makes the division floating-point: 45 rows reached of 60 give 75, not 0.
    state.counters["covered%"] = 100.0 * report.rowsReached() / report.rowCount;
}
BENCHMARK(exploreChapter1EveryCombination)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
