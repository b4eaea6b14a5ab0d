#pragma once
// Adds the "graph" verb: a chapter's branch graph as a Graphviz file or a picture.
#include <CLI/CLI.hpp>

namespace sl::tools {

// Sets `exitCode`: 0 written, 1 the chapter or the output cannot be made.
void addGraphCommand(CLI::App& app, int& exitCode);

}  // namespace sl::tools
