#pragma once
// Adds the "pack" verb to the tool's command line.
#include <CLI/CLI.hpp>

namespace sl::tools {

// The verb sets `exitCode` when it runs: 0 written, 1 problems found (nothing written).
void addPackCommand(CLI::App& app, int& exitCode);

}  // namespace sl::tools
