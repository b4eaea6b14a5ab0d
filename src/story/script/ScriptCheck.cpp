/*
 * Runs the checks over one shared graph and turns what they find into diagnostics with a place in
 * the text. checkScript works on the mapped script alone. placeProblems then needs the JSON text
 * that script came from, since it turns row indices into offsets.
 */
#include "story/script/ScriptCheck.h"

#include <algorithm>

#include "story/script/ChapterScript.h"
#include "story/script/RowPlaces.h"
#include "story/script/ScriptGraph.h"

namespace sl {

const std::vector<ScriptCheckFn>& scriptChecks() {
    static const std::vector<ScriptCheckFn> all{
        checks::duplicateRowIds, checks::emptyDialogLists, checks::defaultLinks,
        checks::choiceLinks,     checks::loadRowTargets,   checks::unreachableRows,
        checks::loadRowCycles,   checks::paidOnlyEnding,
    };
    return all;
}

std::vector<ScriptProblem> checkScript(const ChapterScript& script) {
    ScriptGraph graph(script);
    ScriptCheckInput input{script, graph};
    std::vector<ScriptProblem> out;
    for (ScriptCheckFn check : scriptChecks()) check(input, out);
    // Stable, so one row's problems keep the order of the check list; -1 puts whole-script
    // problems before row 0.
    std::stable_sort(out.begin(), out.end(), [](const ScriptProblem& a, const ScriptProblem& b) {
        return a.rowIndex < b.rowIndex;
    });
    return out;
}

void placeProblems(std::vector<ScriptProblem> problems, std::string_view json,
                   std::string_view source, Diagnostics& out) {
    if (problems.empty()) return;
    RowPlaces places(json);
    // Entries already in `out` are left as they are: only those appended from here on are placed.
    const std::size_t first = out.size();
    for (ScriptProblem& p : problems) {
        Diagnostic d;
        d.kind = p.kind;
        d.file = std::string(source);
        if (p.rowIndex >= 0) d.des_id = p.des_id;
        d.message = std::move(p.text);
        d.offset = places.offsetOf(p.rowIndex, p.where);
        out.push_back(std::move(d));
    }
    placeDiagnostics(std::span(out).subspan(first), json);
}

}  // namespace sl
