#include <gtest/gtest.h>

#include "story/script/ChapterScript.h"
#include "support/GeneratedChapter.h"
#include "tools/graph/BranchGraph.h"

namespace sl::tools {
namespace {

ChapterScript parsed(const std::string& text) {
    Diagnostics ignored;
    Result<ChapterScript> script = ChapterScript::parse(text, "Chapter 1", ignored);
    EXPECT_TRUE(script) << script.error();
    return script ? std::move(*script) : ChapterScript{};
}

TEST(Graph, LinearRunsBecomeOneNodeAndBranchesKeepTheirEdges) {
    // A run is cut after a row with choices (des_id 2) and before a row that something else leads
    // to: des_id 3 is a choice's target, and des_id 6 is the target of the value saved as way.
    ChapterScript script = parsed(R"({"actionList": [
        {"des_id": 1, "next_des_id": 2},
        {"des_id": 2, "next_des_id": 3, "action": {"dialog": [{"text_choice": [
            {"choice_id": 1, "choice_next_desc_id": 3, "choice_content": "Say \"yes\""},
            {"choice_id": 2, "choice_next_desc_id": 5, "gem": 7}]}]}},
        {"des_id": 3, "next_des_id": 4, "action": {"key_data": [
            {"data_key": "SAVE_way", "data_value": "6"}]}},
        {"des_id": 4, "next_des_id": 6},
        {"des_id": 5, "next_des_id": 5},
        {"des_id": 6, "next_des_id": 7, "action": {"key_data": [
            {"data_key": "ACTION_LOAD_ROW_BY_KEY", "data_value": "way"}]}},
        {"des_id": 7, "action": {"dialog": [{"type_id": 8}]}}]})");
    ScriptGraph rows(script);
    BranchGraph graph = buildBranchGraph(rows);
    // Runs: 1-2, 3-4, 5, 6, 7 (6 jumps to itself and may go on to 7).
    ASSERT_EQ(graph.nodes.size(), 5u);
    EXPECT_EQ(graph.nodes[0].lastRow, 1);
    EXPECT_EQ(graph.nodes[1].firstRow, 2);
    EXPECT_EQ(graph.nodes[1].lastRow, 3);
    // The default link of des_id 5 names the row itself, so the story cannot go on.
    EXPECT_TRUE(graph.nodes[2].deadEnd);
    EXPECT_TRUE(graph.nodes[4].ends);
    std::string dot = toDot(script, graph);
    // Quotes in a choice's text must be escaped, or they would close the DOT label early.
    EXPECT_NE(dot.find("n0 -> n1 [label=\"Say \\\"yes\\\"\""), std::string::npos) << dot;
    // The second choice has no text of its own; its label shows choice_content and then the price.
    EXPECT_NE(dot.find("n0 -> n2 [label=\"choice_content\\n7 gems\""), std::string::npos) << dot;
    // A jump is dashed and labelled with the key and value that trigger it; the plain edge below
    // is the default link.
    EXPECT_NE(dot.find("n3 -> n3 [label=\"way = 6\", style=dashed"), std::string::npos) << dot;
    EXPECT_NE(dot.find("n3 -> n4;"), std::string::npos) << dot;
    EXPECT_NE(dot.find("des_id 3 … 4 (2 rows)"), std::string::npos) << dot;
}

TEST(Graph, ALongChapterStaysReadable) {
    ChapterScript script = parsed(test::generatedChapter(2000));
    ScriptGraph rows(script);
    BranchGraph graph = buildBranchGraph(rows);
    // About three nodes per choice (the run before, the detour, the run after) and some for
    // the jumps, not one per row.
    EXPECT_LT(graph.nodes.size(), 400u);
    // The lower bound catches a graph that folds the branches away as well.
    EXPECT_GT(graph.nodes.size(), 100u);
    for (const GraphNode& n : graph.nodes) EXPECT_FALSE(n.deadEnd) << n.firstRow;
}

}  // namespace
}  // namespace sl::tools
