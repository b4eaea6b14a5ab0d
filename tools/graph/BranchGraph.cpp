#include "tools/graph/BranchGraph.h"

#include <fmt/format.h>

#include "story/script/ChapterScript.h"

namespace sl::tools {
namespace {

// Links with a negative target lead nowhere and are not counted. Row 0 begins at 1 for the
// chapter's start, so a link back to it makes 2 and the row still opens a run of its own.
std::vector<int> incomingCounts(const ScriptGraph& graph) {
    std::vector<int> in(graph.rowCount(), 0);
    if (!in.empty()) in[0] = 1;  // the chapter starts there
    for (int r = 0; r < graph.rowCount(); ++r)
        for (const ScriptEdge& e : graph.edgesFrom(r))
            if (e.to >= 0) ++in[e.to];
    return in;
}

// The row's only way on, when it has exactly one: a default link to a later row.
int onlyNext(const ScriptGraph& graph, int row) {
    // A row with two links, or whose sole link is a choice or a jump, gives -1. A default link's
    // target is passed on as it is, negative or not, so callers test for >= 0.
    const auto& edges = graph.edgesFrom(row);
    if (edges.size() != 1 || edges[0].kind != ScriptEdge::Kind::next) return -1;
    return edges[0].to;
}

// The text for a DOT label: quotes escaped, on one line, cut after `limit` characters.
std::string escaped(std::string_view text, size_t limit) {
    std::string out;
    size_t characters = 0;
    for (char c : text) {
        bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a UTF-8 continuation
        // The limit is tested only when a further character starts, so no multi-byte character is
        // split and a text of exactly the limit stays whole: with limit 2, "ab" stays "ab" and
        // "abc" becomes "ab…".
        if (starts && characters++ == limit) return out + "…";
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    return out;
}

std::string nodeLabel(const ChapterScript& script, const GraphNode& n) {
    const auto& rows = script.Script().actionList;
    const ActionList& first = rows[n.firstRow];
    std::string ids = n.firstRow == n.lastRow
                          ? fmt::format("des_id {}", first.des_id)
                          : fmt::format("des_id {} … {} ({} rows)", first.des_id,
                                        rows[n.lastRow].des_id, n.lastRow - n.firstRow + 1);
    const DialogActionType* line = first.action.line();
    std::string text = line ? escaped(line->content, 40) : "(no line)";
    // The doubled backslash writes a backslash and an n into the file, which Graphviz shows as a
    // line break. It is added after escaped(), which would double the backslash.
    return ids + "\\n" + text;
}

// `fromRow` must be the row the edge leaves, a run's last row, because the choice's text is looked
// up in that row's line. Choice indices count from 0 but are shown from 1, so index 0 reads
// "picture 1".
std::string edgeAttributes(const ChapterScript& script, const ScriptEdge& e, int fromRow) {
    switch (e.kind) {
        case ScriptEdge::Kind::next:
            return "";
        case ScriptEdge::Kind::textChoice:
        case ScriptEdge::Kind::imageChoice: {
            const DialogActionType* line = script.Script().actionList[fromRow].action.line();
            std::string text =
                e.kind == ScriptEdge::Kind::textChoice && line
                    ? escaped(line->text_choice[static_cast<size_t>(e.choiceIndex)].choice_content,
                              24)
                    : fmt::format("picture {}", e.choiceIndex + 1);
            std::string price = e.gem > 0 ? fmt::format("\\n{} gems", e.gem) : "";
            return fmt::format(" [label=\"{}{}\", color=\"{}\"]", text, price,
                               e.gem > 0 ? "goldenrod" : "steelblue");
        }
        case ScriptEdge::Kind::jump:
            return fmt::format(" [label=\"{} = {}\", style=dashed, color=\"purple\"]",
                               escaped(e.key, 24), e.target);
    }
    return "";
}

}  // namespace

BranchGraph buildBranchGraph(const ScriptGraph& graph) {
    BranchGraph out;
    int n = graph.rowCount();
    std::vector<int> in = incomingCounts(graph);
    std::vector<bool> reached = graph.reachable();
    std::vector<int> nodeOf(n, -1);
    // A run starts at every row that does not continue the run before it.
    std::vector<bool> continues(n, false);
    for (int r = 0; r < n; ++r) {
        int next = onlyNext(graph, r);
        // Both conditions are needed. With default links 0→1→2 and a choice elsewhere that also
        // leads to 2, in[2] is 2: row 1 continues row 0, but row 2 starts its own run, so the
        // choice has a node to point at.
        if (next >= 0 && in[next] == 1) continues[next] = true;
    }
    for (int r = 0; r < n; ++r) {
        if (continues[r] || nodeOf[r] >= 0) continue;
        // The first row's reachability stands for the whole run, since the later rows are entered
        // only through it.
        GraphNode node{r, r, reached[r], false, false};
        nodeOf[r] = static_cast<int>(out.nodes.size());
        for (int next; (next = onlyNext(graph, node.lastRow)) >= 0 && continues[next];) {
            node.lastRow = next;
            nodeOf[next] = nodeOf[r];
        }
        node.ends = graph.isEnd(node.lastRow);
        // Having edges is not enough to lead on: a row whose edges all have negative targets is a
        // dead end too, unless it is the end row.
        bool leads = false;
        for (const ScriptEdge& e : graph.edgesFrom(node.lastRow)) leads = leads || e.to >= 0;
        node.deadEnd = !node.ends && !leads;
        out.nodes.push_back(node);
    }
    // Every row is placed by now: default links only lead forward, so no run is a circle.
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        int last = out.nodes[i].lastRow;
        for (const ScriptEdge& e : graph.edgesFrom(last)) {
            if (e.to < 0) continue;
            if (e.kind == ScriptEdge::Kind::next && continues[e.to] && nodeOf[e.to] == int(i))
                continue;
            out.edges.push_back({static_cast<int>(i), nodeOf[e.to], e});
        }
    }
    return out;
}

std::string toDot(const ChapterScript& script, const BranchGraph& graph) {
    const MasterData& data = script.Script();
    std::string out = fmt::format(
        "digraph \"book {} chapter {}\" {{\n"
        "  graph [rankdir=TB, fontname=\"DejaVu Sans\"];\n"
        "  node [shape=box, style=\"rounded,filled\", fillcolor=\"white\", fontname=\"DejaVu "
        "Sans\", fontsize=10];\n"
        "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n",
        data.book_id, data.chapter_id);
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        const GraphNode& n = graph.nodes[i];
        // The order of the tests decides: unreached wins over end, and end over dead end. An
        // unreached end is therefore grey but keeps its double octagon, which depends on `ends`
        // alone.
        std::string fill = !n.reached ? "gray85" : n.ends ? "palegreen" : n.deadEnd ? "salmon" : "white";
        out += fmt::format("  n{} [label=\"{}\", fillcolor=\"{}\"{}];\n", i, nodeLabel(script, n),
                           fill, n.ends ? ", shape=doubleoctagon" : "");
    }
    for (const GraphEdge& e : graph.edges)
        out += fmt::format("  n{} -> n{}{};\n", e.from, e.to,
                           edgeAttributes(script, e.edge, graph.nodes[e.from].lastRow));
    out += "}\n";
    return out;
}

}  // namespace sl::tools
