#pragma once
// Adds the "lint" verb to the tool's command line.
#include <CLI/CLI.hpp>

namespace sl::tools {

// The verb sets `exitCode` when it runs: 0 no errors (warnings allowed), 1 errors found.
void addLintCommand(CLI::App& app, int& exitCode);

}  // namespace sl::tools
