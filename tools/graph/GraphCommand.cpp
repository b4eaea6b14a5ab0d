/*
 * Adds the graph verb and carries it out. The callback hands the parsed options to makeGraph,
 * which loads the chapter, builds its DOT text and, going by the output's extension, either writes
 * that text or has Graphviz's dot render it from a temporary file beside the output. Failures come
 * back as a Status, which the callback prints and turns into the exit code.
 */
#include "tools/graph/GraphCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "tools/chapter/ChapterSource.h"
#include "tools/graph/BranchGraph.h"

#include <fmt/format.h>

extern char** environ;

namespace sl::tools {
namespace {

namespace fs = std::filesystem;

struct GraphOptions {
    fs::path path;
    int chapter = 1;
    fs::path output;
};

Status writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at the end is
    // reported as well.
    out.close();
    if (!out) return Error{"cannot write " + file.generic_string()};
    return success();
}

// Runs Graphviz's dot on the file, straight (no shell: paths are passed as they are).
Status render(const fs::path& dotFile, const fs::path& output, const std::string& format) {
    // argv points into these strings, so they are named locals that outlive the spawn call.
    std::string typeArg = "-T" + format, outArg = "-o" + output.string(), in = dotFile.string();
    char* argv[] = {const_cast<char*>("dot"), typeArg.data(), outArg.data(), in.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "dot", nullptr, nullptr, argv, environ) != 0)
        return Error{"cannot run Graphviz's dot (is graphviz installed?)"};
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only if dot ended by itself, so WIFEXITED is asked first;
    // death by a signal counts as a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Error{"Graphviz's dot could not render " + output.generic_string()};
    return success();
}

Status makeGraph(const GraphOptions& options) {
    Result<LoadedChapter> chapter = loadChapter(options.path, options.chapter);
    if (!chapter) return Error{chapter.error()};
    ScriptGraph graph(chapter->script);
    std::string dot = toDot(chapter->script, buildBranchGraph(graph));
    std::string format = options.output.extension().string();
    if (format == ".dot" || format == ".gv") return writeText(options.output, dot);
    if (format != ".svg" && format != ".png" && format != ".pdf")
        return Error{"the output must end in .dot, .svg, .png or .pdf"};
    fs::path dotFile = options.output;
    // The suffix is appended to the full name: out.svg in process 4711 gives out.svg.4711.dot, so
    // two runs at once do not share the file.
    dotFile += fmt::format(".{}.dot", ::getpid());
    Status written = writeText(dotFile, dot);
    if (written) written = render(dotFile, options.output, format.substr(1));
    std::error_code ignored;
    // Runs after a failed write or render too. The error_code form does not throw, so a failed
    // removal leaves the result as it was.
    fs::remove(dotFile, ignored);
    return written;
}

}  // namespace

void addGraphCommand(CLI::App& app, int& exitCode) {
    // Parsing fills the options after this function has returned, so the callback shares their
    // ownership. `exitCode` is held by reference and must outlive the parse.
    auto options = std::make_shared<GraphOptions>();
    CLI::App* verb = app.add_subcommand("graph", "Draw a chapter's branch graph");
    verb->add_option("PATH", options->path, "Book folder (with package.json) or package file")
        ->required();
    verb->add_option("--chapter", options->chapter, "Chapter number")->required();
    verb->add_option("-o,--output", options->output, "FILE.svg, .png, .pdf or .dot")->required();
    verb->callback([options, &exitCode] {
        Status made = makeGraph(*options);
        if (!made) std::fprintf(stderr, "graph: %s\n", made.error().c_str());
        exitCode = made ? 0 : 1;
    });
}

}  // namespace sl::tools
