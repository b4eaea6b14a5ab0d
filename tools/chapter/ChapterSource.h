#pragma once
// One chapter of a book folder or a package file, for the verbs that work on a chapter (graph,
// explore): its script and the diagnostics of reading it.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/json/Diagnostic.h"
#include "story/script/ChapterScript.h"

namespace sl::tools {

struct LoadedChapter {
    std::string file;  // as diagnostics name it
    ChapterScript script;
    Diagnostics diagnostics;  // what reading it found (warnings; errors make it fail)
};

// "Chapter N" of PATH. The error names the place and the problem.
Result<LoadedChapter> loadChapter(const std::filesystem::path& path, int chapter);

}  // namespace sl::tools
