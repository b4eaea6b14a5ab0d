#pragma once
// Adds the "strings" verb: "strings export" and "strings import" of translators' tables.
#include <CLI/CLI.hpp>

namespace sl::tools {

// Sets `exitCode`: 0 done, 1 problems (nothing written on import).
void addStringsCommand(CLI::App& app, int& exitCode);

}  // namespace sl::tools
