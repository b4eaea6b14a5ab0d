/*
 * Runs the checks over packages and gathers the findings in one list. lintPaths opens every path
 * first, so that package checks can look across all of them, then lints each package and sorts the
 * findings at the end. lintPackage goes through the assets: chapter scripts are parsed, turned
 * into a graph and given to the chapter checks, other JSON is read for its own shape, and the
 * package checks come last. The presenters' stage is opened only when there is a chapter to check.
 */
#include "tools/lint/Linter.h"

#include <algorithm>
#include <memory>

#include "content/LocalizationData.h"
#include "platform/json/JsonPlaces.h"
#include "platform/json/JsonReader.h"
#include "platform/template/TemplateDocument.h"
#include "story/script/ChapterScript.h"
#include "story/script/ScriptGraph.h"
#include "tools/lint/LintCheck.h"
#include "tools/lint/PresenterStage.h"

namespace sl::tools {
namespace {

// JSON that is not a chapter: a localization table or a template.
void lintOtherJson(const LintAsset& a, std::string_view text, Diagnostics& out) {
    if (a.kind == AssetKind::text && a.name.starts_with("language_")) {
        // The table itself is thrown away; it is read for the problems that reading reports.
        LocalizationData table;
        (void)json::readInto(text, table, out, a.file);
        return;
    }
    if (a.kind != AssetKind::nodeTemplate) return;
    // Syntax comes first because this check gives an offset to place the problem by, while
    // parseTemplate gives only a message.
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

// The stage a lint uses: the caller's, or one opened when the first chapter needs it.
class Stage {
  public:
    explicit Stage(PresenterStage* given) : stage_(given) {}
    PresenterStage* get(Diagnostics& out) {
        // `tried_` makes a failed opening final for this object: later calls return null without a
        // second report.
        if (stage_ || tried_) return stage_;
        tried_ = true;
        auto opened = PresenterStage::open();
        if (!opened) {
            out.push_back(problemIn("built-in Scenes/GamePlayScene",
                                    "the game's presenters cannot be set up, so resources and "
                                    "text sizes are not checked: " +
                                        opened.error()));
            return nullptr;
        }
        own_ = std::move(*opened);
        // `stage_` only borrows; `own_` keeps a stage opened here alive, while a given one stays
        // the caller's.
        return stage_ = own_.get();
    }

  private:
    PresenterStage* stage_;
    std::unique_ptr<PresenterStage> own_;
    bool tried_ = false;
};

void lintScript(std::string_view text, const std::string& file, const LintPackage& package,
                Diagnostics& out, Stage& stage) {
    Result<ChapterScript> script = ChapterScript::parse(text, file, out);
    // An empty or unparsed script has no rows to check; what parse had to say is already in `out`.
    if (!script || script->RowCount() == 0) return;
    ScriptGraph graph(*script);
    // Asking for the stage here is what opens it on first need. It may be null, and the checks
    // still run.
    ChapterLintInput input{*script, graph, package, stage.get(out)};
    std::vector<ScriptProblem> problems;
    for (ChapterLintCheck check : chapterLintChecks()) check(input, problems);
    // The problems name rows and values, so `text` must be the very text that was parsed for them
    // to be placed in it.
    placeProblems(std::move(problems), text, file, out);
}

}  // namespace

void lintChapter(std::string_view text, const std::string& file, const LintPackage& package,
                 Diagnostics& out, PresenterStage* given) {
    Stage stage(given);
    lintScript(text, file, package, out, stage);
}

void lintPackage(const LintPackage& package, const std::vector<const LintPackage*>& all,
                 Diagnostics& out, PresenterStage* given) {
    Stage stage(given);
    for (const LintAsset& a : package.assets()) {
        bool chapter = isChapterAsset(a);
        // Images and audio are passed over unread; only the package checks may ask about them.
        if (!chapter && a.kind != AssetKind::nodeTemplate && a.kind != AssetKind::text) continue;
        Result<std::string> text = package.readText(a);
        // One unreadable asset costs one diagnostic, and the rest of the package is still linted.
        if (!text) {
            out.push_back(problemIn(a.file, "cannot be read: " + text.error()));
            continue;
        }
        if (chapter)
            lintScript(*text, a.file, package, out, stage);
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
    // These pointers borrow from `packages`, which must stay alive and unchanged until the loop is
    // done.
    std::vector<const LintPackage*> all;
    for (const auto& p : packages) all.push_back(p.get());
    Stage stage(nullptr);
    for (const LintPackage* package : all) {
        // Opening the stage loads and starts a scene, so a run without chapters is spared it.
        bool chapters = std::any_of(package->assets().begin(), package->assets().end(),
                                    [](const LintAsset& a) { return isChapterAsset(a); });
        lintPackage(*package, all, out, chapters ? stage.get(out) : nullptr);
    }
    sortDiagnostics(out);
    return out;
}

}  // namespace sl::tools
