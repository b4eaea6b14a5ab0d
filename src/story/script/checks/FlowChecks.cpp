// Checks of where play can go: rows nothing reaches, jumps that go round, paid-only endings.
#include <fmt/format.h>

#include <map>

#include "story/script/ChapterScript.h"
#include "story/script/ScriptCheck.h"
#include "story/script/ScriptGraph.h"

namespace sl::checks {
namespace {

std::string desIDs(const std::vector<int>& rowIndices, const std::vector<ActionList>& rows) {
    std::string out;
    for (int row : rowIndices) out += fmt::format("{}{}", out.empty() ? "" : ", ", rows[row].des_id);
    return out;
}

}  // namespace

// One warning per run of unreached rows (in list order), at its first row.
void unreachableRows(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    std::vector<bool> reached = in.graph.reachable();
    for (int i = 0; i < in.graph.rowCount(); ++i) {
        if (reached[i] || (i > 0 && !reached[i - 1])) continue;
        int end = i;
        while (end + 1 < in.graph.rowCount() && !reached[end + 1]) ++end;
        std::string more =
            end == i       ? ""
            : end == i + 1 ? fmt::format(" (nor the row after it, des_id {})", rows[end].des_id)
                           : fmt::format(" (nor the {} rows after it, up to des_id {})", end - i,
                                         rows[end].des_id);
        out.push_back({Diagnostic::Kind::warning, i, rows[i].des_id, {},
                       "no path from the first row reaches this row" + more});
    }
}

// Jumps enter their target before it shows anything, so a circle of jumps never shows a line.
// Rows that can reach each other by jumps form one circle, reported once at its first row.
void loadRowCycles(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    int n = in.graph.rowCount();
    std::vector<int> jumping;
    for (int i = 0; i < n; ++i)
        if (!in.graph.jumpKey(i).empty()) jumping.push_back(i);
    // For each row that jumps, the rows its jumps reach (there are few such rows).
    std::map<int, std::vector<bool>> reach;
    for (int start : jumping) {
        std::vector<bool>& seen = reach[start];
        seen.assign(n, false);
        std::vector<int> stack{start};
        while (!stack.empty()) {
            int row = stack.back();
            stack.pop_back();
            for (const ScriptEdge& e : in.graph.edgesFrom(row)) {
                if (e.kind != ScriptEdge::Kind::jump || seen[e.to]) continue;
                seen[e.to] = true;
                stack.push_back(e.to);
            }
        }
    }
    std::vector<bool> reported(n, false);
    for (int row : jumping) {
        if (reported[row] || !reach[row][row]) continue;
        std::vector<int> circle;
        for (int other : jumping)
            if (reach[row][other] && reach[other][row]) circle.push_back(other);
        for (int member : circle) reported[member] = true;
        out.push_back({Diagnostic::Kind::error, row, rows[row].des_id, {"action", "key_data"},
                       "load-row jumps can go round in a circle without showing a line: through "
                       "des_id " + desIDs(circle, rows)});
    }
}

void paidOnlyEnding(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    std::vector<bool> any = in.graph.reachable(false);
    std::vector<bool> free = in.graph.reachable(true);
    bool endReached = false, endFree = false;
    for (int i = 0; i < in.graph.rowCount(); ++i) {
        if (!in.graph.isEnd(i)) continue;
        endReached = endReached || any[i];
        endFree = endFree || free[i];
    }
    if (!endReached || endFree) return;
    out.push_back({Diagnostic::Kind::warning, 0, in.script.Script().actionList[0].des_id, {},
                   "every path from the first row to the chapter's end takes a paid choice"});
}

}  // namespace sl::checks
