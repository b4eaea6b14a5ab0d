/*
 * Finds, reads and parses one chapter of a book folder or package, turning a failure at any step
 * into a single error text.
 */
#include "tools/chapter/ChapterSource.h"

#include <fmt/format.h>

#include "tools/lint/LintPackage.h"

namespace sl::tools {

Result<LoadedChapter> loadChapter(const std::filesystem::path& path, int chapter) {
    Diagnostics problems;
    std::unique_ptr<LintPackage> package = openForLint(path, problems);
    if (!package) {
        // The first problem found explains the failure; the fallback covers an open that failed
        // without reporting one.
        std::string why = problems.empty() ? "cannot be read" : problems.front().text();
        return Error{why};
    }
    std::string name = fmt::format("Chapter {}", chapter);
    const LintAsset* asset = package->find(AssetKind::text, name);
    if (!asset) return Error{fmt::format("{}: the package {} has no {}", path.generic_string(),
                                         package->name(), name)};
    Result<std::string> text = package->readText(*asset);
    if (!text) return Error{fmt::format("{}: {}", asset->file, text.error())};
    LoadedChapter loaded{asset->file, {}, {}};
    Result<ChapterScript> script = ChapterScript::parse(*text, asset->file, loaded.diagnostics);
    if (!script) {
        // Prefers the first real error, skipping warnings listed before it, and falls back to the
        // parser's own error.
        for (const Diagnostic& d : loaded.diagnostics)
            if (d.isError()) return Error{d.text()};
        return Error{script.error()};
    }
    loaded.script = std::move(*script);
    return loaded;
}

}  // namespace sl::tools
