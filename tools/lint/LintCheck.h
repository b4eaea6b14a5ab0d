#pragma once
// The checks lint runs besides the script's own (story/script/ScriptCheck.h): those that need
// the package around a chapter, and those of a package as a whole. Each check is one function
// in checks/, listed in LintChecks.cpp; a new check is a new function and one line there.
#include <vector>

#include "platform/json/Diagnostic.h"
#include "story/script/ScriptCheck.h"
#include "tools/lint/LintPackage.h"

namespace sl {
class ChapterScript;
class ScriptGraph;
}  // namespace sl

namespace sl::tools {

class PresenterStage;

struct ChapterLintInput {
    const ChapterScript& script;
    const ScriptGraph& graph;
    const LintPackage& package;
    // The game's presenters, for what only they can say (resources, text that fits); null
    // when they could not be set up (reported once).
    PresenterStage* stage;
};

// Reports as the script's checks do: by row and the value in it, placed by the linter.
using ChapterLintCheck = void (*)(const ChapterLintInput&, std::vector<ScriptProblem>&);

struct PackageLintInput {
    const LintPackage& package;
    // Every package of the run (the one above too): tables and pictures may live in another.
    const std::vector<const LintPackage*>& all;
};

using PackageLintCheck = void (*)(const PackageLintInput&, Diagnostics&);

const std::vector<ChapterLintCheck>& chapterLintChecks();
const std::vector<PackageLintCheck>& packageLintChecks();

namespace checks {
void presenterResources(const ChapterLintInput&, std::vector<ScriptProblem>&);
void textThatFits(const ChapterLintInput&, std::vector<ScriptProblem>&);
void soundsAndMusic(const ChapterLintInput&, std::vector<ScriptProblem>&);
void localizationKeys(const PackageLintInput&, Diagnostics&);
void templatePictures(const PackageLintInput&, Diagnostics&);
}  // namespace checks

}  // namespace sl::tools
