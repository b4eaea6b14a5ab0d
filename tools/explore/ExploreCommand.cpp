#include "tools/explore/ExploreCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "tools/chapter/ChapterSource.h"
#include "tools/explore/Explorer.h"

namespace sl::tools {

namespace {

struct ExploreArguments {
    std::filesystem::path path;
    int chapter = 1;
    ExploreOptions options;
};

int run(const ExploreArguments& args) {
    Result<LoadedChapter> chapter = loadChapter(args.path, args.chapter);
    if (!chapter) {
        std::fprintf(stderr, "explore: %s\n", chapter.error().c_str());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    ExploreReport report = explore(chapter->script, args.options);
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
