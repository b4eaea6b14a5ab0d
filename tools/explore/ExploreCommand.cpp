#include "tools/explore/ExploreCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>

#include "tools/chapter/ChapterSource.h"
#include "story/script/ScriptGraph.h"
#include "tools/explore/Explorer.h"

namespace sl::tools {

namespace {

struct ExploreArguments {
    std::filesystem::path path;
    int chapter = 1;
    ExploreOptions options;
};

// What the chapters before this one can save under the keys this one's jumps read.
std::map<std::string, std::vector<std::string>> earlierValues(const ExploreArguments& args,
                                                              const ChapterScript& script) {
    std::set<std::string> read;
    ScriptGraph own(script);
    for (int row = 0; row < own.rowCount(); ++row)
        if (!own.jumpKey(row).empty()) read.insert(own.jumpKey(row));
    std::map<std::string, std::vector<std::string>> values;
    for (int earlier = 1; earlier < args.chapter && !read.empty(); ++earlier) {
        Result<LoadedChapter> chapter = loadChapter(args.path, earlier);
        if (!chapter) continue;
        ScriptGraph graph(chapter->script);
        for (const auto& [key, saved] : graph.savedValues()) {
            if (!read.contains(key)) continue;
            std::vector<std::string>& list = values[key];
            for (const SavedValue& v : saved)
                if (std::find(list.begin(), list.end(), v.value) == list.end())
                    list.push_back(v.value);
        }
    }
    return values;
}

int run(const ExploreArguments& args) {
    Result<LoadedChapter> chapter = loadChapter(args.path, args.chapter);
    if (!chapter) {
        std::fprintf(stderr, "explore: %s\n", chapter.error().c_str());
        return 1;
    }
    ExploreOptions options = args.options;
    options.earlierValues = earlierValues(args, chapter->script);
    auto start = std::chrono::steady_clock::now();
    ExploreReport report = explore(chapter->script, options);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("explore %s (seed %llu)\n%s", chapter->file.c_str(),
                static_cast<unsigned long long>(args.options.seed),
                describe(chapter->script, report).c_str());
    std::fprintf(stderr, "explore: %.1f ms\n", took.count());
    return report.deadEnds.empty() ? 0 : 1;
}

}  // namespace

void addExploreCommand(CLI::App& app, int& exitCode) {
    auto args = std::make_shared<ExploreArguments>();
    CLI::App* verb = app.add_subcommand(
        "explore", "Play a chapter headless along every choice and report what it never reaches");
    verb->add_option("PATH", args->path, "Book folder (with package.json) or package file")
        ->required();
    verb->add_option("--chapter", args->chapter, "Chapter number")->required();
    verb->add_option("--seed", args->options.seed, "Seed of the random walks");
    verb->add_option("--runs", args->options.runs, "Random walks after the combinations")
        ->check(CLI::NonNegativeNumber);
    verb->add_option("--max-paths", args->options.maxPaths,
                     "Bound on the combinations played one by one")
        ->check(CLI::PositiveNumber);
    verb->callback([args, &exitCode] { exitCode = run(*args); });
}

}  // namespace sl::tools
