#pragma once
// Adds the "explore" verb: a chapter played headless along every choice combination and
// random walks, with what it never reached and where it stops. Jumps on keys that earlier
// chapters of the book save are played with each value those chapters can leave.
#include <CLI/CLI.hpp>

namespace sl::tools {

// Sets `exitCode`: 0 no dead end, 1 a dead end (or the chapter cannot be read).
void addExploreCommand(CLI::App& app, int& exitCode);

}  // namespace sl::tools
