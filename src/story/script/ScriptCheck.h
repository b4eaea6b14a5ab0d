#pragma once
// Finds what in a script cannot play as written. The loader logs the problems; the authoring
// tool's lint and pack report them (tools/lint). None of them stops a chapter: the interpreter
// has a rule for each.
//
// Each check is one small function in checks/, listed in `scriptChecks()`; a new check is a new
// function and one line there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Diagnostic.h"
#include "platform/json/JsonPlaces.h"

namespace sl {

class ChapterScript;
class ScriptGraph;

struct ScriptProblem {
    Diagnostic::Kind kind = Diagnostic::Kind::error;
    int rowIndex = -1;  // -1: the script as a whole
    int32_t des_id = 0;
    // The value inside the row the problem is about ({"next_des_id"}); empty: the row itself.
    json::Path where;
    std::string text;
};

struct ScriptCheckInput {
    const ChapterScript& script;
    const ScriptGraph& graph;
};

using ScriptCheckFn = void (*)(const ScriptCheckInput&, std::vector<ScriptProblem>&);

const std::vector<ScriptCheckFn>& scriptChecks();

// Every check's problems, in row order.
std::vector<ScriptProblem> checkScript(const ChapterScript& script);

// Adds the problems of the script mapped from `json` to `out` as diagnostics of `source`, each
// with its des_id and the line and column of the value it is about.
void placeProblems(std::vector<ScriptProblem> problems, std::string_view json,
                   std::string_view source, Diagnostics& out);

namespace checks {
void duplicateRowIds(const ScriptCheckInput&, std::vector<ScriptProblem>&);
void emptyDialogLists(const ScriptCheckInput&, std::vector<ScriptProblem>&);
void defaultLinks(const ScriptCheckInput&, std::vector<ScriptProblem>&);
void choiceLinks(const ScriptCheckInput&, std::vector<ScriptProblem>&);
void loadRowTargets(const ScriptCheckInput&, std::vector<ScriptProblem>&);
void unreachableRows(const ScriptCheckInput&, std::vector<ScriptProblem>&);
void loadRowCycles(const ScriptCheckInput&, std::vector<ScriptProblem>&);
void paidOnlyEnding(const ScriptCheckInput&, std::vector<ScriptProblem>&);
}  // namespace checks

}  // namespace sl
