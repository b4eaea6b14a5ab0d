#pragma once
// A chapter's complete branch graph, with every run of rows that cannot branch drawn as one
// node: a row joins the run before it when it is that run's only way on and nothing else leads
// to it. Edges are the script's own (story/script/ScriptGraph.h): default links, choices with
// their prices, load-row jumps with their keys.
#include <string>
#include <vector>

#include "story/script/ScriptGraph.h"

namespace sl {
class ChapterScript;
}

namespace sl::tools {

struct GraphNode {
    int firstRow = 0;  // row indices, first to last of the run
    int lastRow = 0;
    bool reached = true;  // some path from the first row gets here
    bool ends = false;    // the run ends in the chapter's end row
    bool deadEnd = false;  // the run's last row leads nowhere and is not the end
};

struct GraphEdge {
    int from = 0;  // node indices
    int to = 0;
    ScriptEdge edge;  // the script's edge from the run's last row
};

struct BranchGraph {
    std::vector<GraphNode> nodes;
    std::vector<GraphEdge> edges;
};

BranchGraph buildBranchGraph(const ScriptGraph& graph);

// The graph in Graphviz's language: runs as boxes naming their rows and first line, the end in
// green, dead ends in red, unreached runs grey; choices labelled with their text and price,
// jumps dashed with their key.
std::string toDot(const ChapterScript& script, const BranchGraph& graph);

}  // namespace sl::tools
