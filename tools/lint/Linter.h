#pragma once
// `storyloom-tool lint`: every problem of book folders or package files in one run. Chapter
// scripts get the script's own checks (story/script/ScriptCheck.h) and those that need their
// package (LintCheck.h); every JSON asset is checked for syntax and records; each package gets
// the package checks.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Diagnostic.h"
#include "tools/lint/LintPackage.h"

namespace sl::tools {

// Everything found, sorted by file, line and column.
Diagnostics lintPaths(const std::vector<std::filesystem::path>& paths);

class PresenterStage;

// One package of a run; `all` holds every package of the run (this one too). The checks that
// ask the game's presenters use `stage`, or a stage of their own when none is given.
void lintPackage(const LintPackage& package, const std::vector<const LintPackage*>& all,
                 Diagnostics& out, PresenterStage* stage = nullptr);

// One chapter script's text, as the asset `file` of `package`.
void lintChapter(std::string_view text, const std::string& file, const LintPackage& package,
                 Diagnostics& out, PresenterStage* stage = nullptr);

}  // namespace sl::tools
