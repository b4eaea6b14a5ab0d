// Checks of where play can go: rows nothing reaches, jumps that go round, paid-only endings.
#include <fmt/format.h>

#include <algorithm>

#include "story/script/ChapterScript.h"
#include "story/script/ScriptCheck.h"
#include "story/script/ScriptGraph.h"

namespace sl::checks {
namespace {

std::string desIDs(const std::vector<int>& rowsOnPath, const std::vector<ActionList>& rows) {
    std::string out;
    for (int row : rowsOnPath) out += fmt::format("{}{}", out.empty() ? "" : " → ", rows[row].des_id);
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
// Each circle is reported once, at its first row in list order.
void loadRowCycles(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    int n = in.graph.rowCount();
    enum Mark : char { fresh, onPath, done };
    std::vector<Mark> mark(n, fresh);
    for (int start = 0; start < n; ++start) {
        if (mark[start] != fresh) continue;
        // Iterative depth-first walk over jump edges only: (row, next edge to try).
        std::vector<std::pair<int, size_t>> path{{start, 0}};
        mark[start] = onPath;
        while (!path.empty()) {
            auto& [row, next] = path.back();
            const auto& edges = in.graph.edgesFrom(row);
            if (next >= edges.size()) {
                mark[row] = done;
                path.pop_back();
                continue;
            }
            const ScriptEdge& e = edges[next++];
            if (e.kind != ScriptEdge::Kind::jump) continue;
            if (mark[e.to] == onPath) {
                std::vector<int> circle;
                size_t from = 0;
                while (path[from].first != e.to) ++from;
                for (size_t k = from; k < path.size(); ++k) circle.push_back(path[k].first);
                circle.push_back(e.to);
                int first = *std::min_element(circle.begin(), circle.end() - 1);
                out.push_back({Diagnostic::Kind::error, first, rows[first].des_id,
                               {"action", "key_data"},
                               "load-row jumps can go round in a circle without showing a line: "
                               "des_id " + desIDs(circle, rows)});
            } else if (mark[e.to] == fresh) {
                mark[e.to] = onPath;
                path.push_back({e.to, 0});
            }
        }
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
