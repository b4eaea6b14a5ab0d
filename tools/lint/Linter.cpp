#include "tools/lint/Linter.h"

#include <memory>

#include "content/LocalizationData.h"
#include "platform/json/JsonPlaces.h"
#include "platform/json/JsonReader.h"
#include "platform/template/TemplateDocument.h"
#include "story/script/ChapterScript.h"
#include "story/script/ScriptGraph.h"
#include "tools/lint/LintCheck.h"

namespace sl::tools {
namespace {

// JSON that is not a chapter: a localization table or a template.
void lintOtherJson(const LintAsset& a, std::string_view text, Diagnostics& out) {
    if (a.kind == AssetKind::text && a.name.starts_with("language_")) {
        LocalizationData table;
        (void)json::readInto(text, table, out, a.file);
        return;
    }
    if (a.kind != AssetKind::nodeTemplate) return;
    if (auto bad = json::checkSyntax(text)) {
        Diagnostic d = problemIn(a.file, "not valid JSON: " + bad->message);
        d.offset = bad->offset;
        placeDiagnostic(d, text);
        out.push_back(std::move(d));
        return;
    }
    if (auto doc = parseTemplate(text, a.name); !doc)
        out.push_back(problemIn(a.file, "the template cannot be read: " + doc.error()));
}

}  // namespace

void lintChapter(std::string_view text, const std::string& file, const LintPackage& package,
                 Diagnostics& out) {
    Result<ChapterScript> script = ChapterScript::parse(text, file, out);
    if (!script || script->RowCount() == 0) return;
    ScriptGraph graph(*script);
    ChapterLintInput input{*script, graph, package};
    std::vector<ScriptProblem> problems;
    for (ChapterLintCheck check : chapterLintChecks()) check(input, problems);
    placeProblems(std::move(problems), text, file, out);
}

void lintPackage(const LintPackage& package, const std::vector<const LintPackage*>& all,
                 Diagnostics& out) {
    for (const LintAsset& a : package.assets()) {
        bool chapter = isChapterAsset(a);
        if (!chapter && a.kind != AssetKind::nodeTemplate && a.kind != AssetKind::text) continue;
        Result<std::string> text = package.readText(a);
        if (!text) {
            out.push_back(problemIn(a.file, "cannot be read: " + text.error()));
            continue;
        }
        if (chapter)
            lintChapter(*text, a.file, package, out);
        else
            lintOtherJson(a, *text, out);
    }
    PackageLintInput input{package, all};
    for (PackageLintCheck check : packageLintChecks()) check(input, out);
}

Diagnostics lintPaths(const std::vector<std::filesystem::path>& paths) {
    Diagnostics out;
    std::vector<std::unique_ptr<LintPackage>> packages;
    for (const auto& path : paths)
        if (auto package = openForLint(path, out)) packages.push_back(std::move(package));
    std::vector<const LintPackage*> all;
    for (const auto& p : packages) all.push_back(p.get());
    for (const LintPackage* package : all) lintPackage(*package, all, out);
    sortDiagnostics(out);
    return out;
}

}  // namespace sl::tools
