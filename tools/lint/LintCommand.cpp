/*
 * Adds the lint verb, whose callback lints all given paths in one run, prints the findings and
 * sets the exit code.
 */
#include "tools/lint/LintCommand.h"

#include <cstdio>
#include <memory>

#include "tools/lint/Linter.h"

namespace sl::tools {

void addLintCommand(CLI::App& app, int& exitCode) {
    auto paths = std::make_shared<std::vector<std::filesystem::path>>();
    CLI::App* verb = app.add_subcommand(
        "lint", "Check book folders or package files and report every problem at once");
    verb->add_option("PATH", *paths, "Book folders (with package.json) or package files")
        ->required();
    verb->callback([paths, &exitCode] {
        Diagnostics found = lintPaths(*paths);
        // Findings go to stdout and the tally to stderr, so redirected output holds findings only.
        for (const Diagnostic& d : found) std::printf("%s\n", d.text().c_str());
        // Whatever is not an error counts as a warning: 5 findings with 2 errors give 3 warnings.
        std::size_t errors = errorCount(found);
        std::fprintf(stderr, "lint: %zu error%s, %zu warning%s\n", errors, errors == 1 ? "" : "s",
                     found.size() - errors, found.size() - errors == 1 ? "" : "s");
        exitCode = errors > 0 ? 1 : 0;
    });
}

}  // namespace sl::tools
