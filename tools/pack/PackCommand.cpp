/*
 * Registers the pack verb and, when the command line selects it, runs the packer and reports the
 * outcome. Parsing fills the options, then the callback passes them to pack(), prints its messages
 * to stderr and leaves the result in the caller's exit code.
 */
#include "tools/pack/PackCommand.h"

#include <cstdio>
#include <memory>

#include "tools/pack/Packer.h"

namespace sl::tools {

void addPackCommand(CLI::App& app, int& exitCode) {
    // Shared with the callback, which runs after this function has returned; the option bindings
    // also point into this object. exitCode is held by reference, so the caller's variable must
    // outlive the parse.
    auto options = std::make_shared<PackOptions>();
    CLI::App* verb =
        app.add_subcommand("pack", "Check a book folder's assets and build its package");
    verb->add_option("BOOK_DIR", options->bookDir, "Folder with package.json")
        ->required()
        ->check(CLI::ExistingDirectory);
    verb->add_option("-o,--output", options->output, "Package file to write (named as the package)")
        ->required();
    verb->add_option("--depfile", options->depfile, "Also write the files read, for the build");
    verb->callback([options, &exitCode] {
        std::unique_ptr<PackProgress> progress =
            progressFor(stderr, "pack " + options->bookDir.generic_string());
        PackReport report = pack(*options, *progress);
        for (const std::string& w : report.warnings)
            std::fprintf(stderr, "warning: %s\n", w.c_str());
        for (const std::string& e : report.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
        for (const Diagnostic& d : report.lint) std::fprintf(stderr, "%s\n", d.text().c_str());
        if (!report.written) {
            // Warnings are printed but left out of this total: two errors and one counted lint
            // error give "3 problems".
            std::size_t problems = report.errors.size() + errorCount(report.lint);
            std::fprintf(stderr, "pack: %zu problem%s, %s not written\n", problems,
                         problems == 1 ? "" : "s",
                         options->output.generic_string().c_str());
            exitCode = 1;
            return;
        }
        std::fprintf(stderr, "pack: %s (%zu assets) -> %s\n", report.packageName.c_str(),
                     report.assetCount, options->output.generic_string().c_str());
        exitCode = 0;
    });
}

}  // namespace sl::tools
