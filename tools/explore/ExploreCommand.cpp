/*
 * Wires the explorer to the command line. The callback passes the parsed arguments to run, which
 * loads the chapter, works out with arrivals what earlier chapters may have saved, explores from
 * those states and prints the report. Results go to stdout, while timing and problems go to
 * stderr, so that the stdout of two runs can be compared.
 */
#include "tools/explore/ExploreCommand.h"

#include <algorithm>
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

// The ways a player may arrive at the chapter: the outcomes of the chapters before it.
std::vector<SavedData> arrivals(const ExploreArguments& args) {
    std::vector<LoadedChapter> loaded;
    for (int earlier = 1; earlier < args.chapter; ++earlier) {
        Result<LoadedChapter> chapter = loadChapter(args.path, earlier);
        if (chapter)
            loaded.push_back(std::move(*chapter));
        else
            std::fprintf(stderr, "explore: what chapter %d leaves is not known: %s\n", earlier,
                         chapter.error().c_str());
    }
    // The pointers are taken only once loaded is complete, since a push_back that reallocates
    // would leave earlier ones dangling.
    std::vector<const ChapterScript*> scripts;
    for (const LoadedChapter& c : loaded) scripts.push_back(&c.script);
    return outcomesOf(scripts, args.options);
}

int run(const ExploreArguments& args) {
    Result<LoadedChapter> chapter = loadChapter(args.path, args.chapter);
    if (!chapter) {
        std::fprintf(stderr, "explore: %s\n", chapter.error().c_str());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    ExploreOptions options = args.options;
    options.arrivals = arrivals(args);
    ExploreReport report = explore(chapter->script, options);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("explore %s (seed %llu)\n", chapter->file.c_str(),
                static_cast<unsigned long long>(args.options.seed));
    // An empty arrivals list prints as 1, because explore then starts once with nothing saved.
    if (args.chapter > 1)
        std::printf("played from %zu way%s through the chapters before it\n",
                    std::max<std::size_t>(options.arrivals.size(), 1),
                    options.arrivals.size() > 1 ? "s" : "");
    std::printf("%s", describe(chapter->script, report).c_str());
    std::fprintf(stderr, "explore: %.1f ms\n", took.count());
    return report.deadEnds.empty() ? 0 : 1;
}

}  // namespace

void addExploreCommand(CLI::App& app, int& exitCode) {
    // Shared ownership keeps the arguments alive after this function returns: the options write
    // into them, and the callback reads them, when the command line is parsed later. exitCode is
    // held by reference, so it must live as long.
    auto args = std::make_shared<ExploreArguments>();
    CLI::App* verb = app.add_subcommand(
        "explore", "Play a chapter headless along every choice and report what it never reaches");
    verb->add_option("PATH", args->path, "Book folder (with package.json) or package file")
        ->required();
    verb->add_option("--chapter", args->chapter, "Chapter number")->required();
    verb->add_option("--seed", args->options.seed, "Seed of the random walks");
    verb->add_option("--runs", args->options.runs, "Random walks after the combinations")
        ->check(CLI::NonNegativeNumber);
    // Must be at least 1: it also bounds the start states, and the random walks need one or more
    // to pick from.
    verb->add_option("--max-paths", args->options.maxPaths,
                     "Bound on the combinations played one by one")
        ->check(CLI::PositiveNumber);
    verb->callback([args, &exitCode] { exitCode = run(*args); });
}

}  // namespace sl::tools
