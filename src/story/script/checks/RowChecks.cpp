// Checks of single rows: ids and dialog lists.
#include <fmt/format.h>

#include "story/script/ChapterScript.h"
#include "story/script/ScriptCheck.h"

namespace sl::checks {

// A row passes when looking up its des_id leads back to its own index. With ids 7, 9, 7 and a
// lookup that finds the earliest match, index 2 gets 0 back and is the one reported, while index 0
// gets itself and passes.
void duplicateRowIds(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    for (size_t i = 0; i < rows.size(); ++i) {
        int first = in.script.GetActionIndexbyDesID(rows[i].des_id);
        if (first == static_cast<int>(i)) continue;
        out.push_back({Diagnostic::Kind::error, static_cast<int>(i), rows[i].des_id, {"des_id"},
                       "an earlier row carries the same des_id, and every link finds that one: "
                       "this row is never entered by a link"});
    }
}

void emptyDialogLists(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row counts as empty when line() gives nothing.
        if (rows[i].action.line()) continue;
        out.push_back({Diagnostic::Kind::error, static_cast<int>(i), rows[i].des_id,
                       {"action", "dialog"},
                       "the dialog list is empty: the row shows no line"});
    }
}

}  // namespace sl::checks
