/*
 * Plays small chapters through every combination of choices and checks what the explorer reports:
 * paths, prices, rows reached, dead ends and loops. Scripts are written as JSON rows and parsed,
 * then explore walks them under given options; outcomesOf turns earlier chapters into the saved
 * data a later one starts from. In the expectations, rows are counted from 0 in script order,
 * while the printed report names them by des_id.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "story/script/ChapterScript.h"
#include "support/GeneratedChapter.h"
#include "tools/chapter/ChapterSource.h"
#include "tools/explore/Explorer.h"

namespace sl::tools {
namespace {

ChapterScript parsed(const std::string& rows) {
    Diagnostics ignored;
    Result<ChapterScript> script =
        ChapterScript::parse(R"({"actionList": [)" + rows + "]}", "Chapter 1", ignored);
    EXPECT_TRUE(script) << script.error();
    return script ? std::move(*script) : ChapterScript{};
}

// The row that ends the chapter. It carries no trailing comma and must come last, after rows that
// each end with one.
constexpr const char* endRow = R"({"des_id": 99, "action": {"dialog": [{"type_id": 8}]}})";

TEST(Explore, EveryCombinationCoversTheBranchesAndCountsTheirPrices) {
    // 1 offers a free and a 5-gem way; both meet at 4, whose timed choice may run out to 5.
    ChapterScript script = parsed(R"(
        {"des_id": 1, "action": {"dialog": [{"text_choice": [
            {"choice_next_desc_id": 2}, {"choice_next_desc_id": 3, "gem": 5}]}]}},
        {"des_id": 2, "next_des_id": 4},
        {"des_id": 3, "next_des_id": 4},
        {"des_id": 4, "next_des_id": 5, "action": {"dialog": [{"text_choice": [
            {"choice_next_desc_id": 99, "gem": 2, "timer": 5}]}]}},
        {"des_id": 5, "next_des_id": 99},
        {"des_id": 6, "next_des_id": 99},
    )" + std::string(endRow));
    // The options are the bound on combinations, the number of extra walks and their seed; no
    // walks are needed when the combinations fit the bound.
    ExploreReport report = explore(script, {1000, 0, 1});
    EXPECT_TRUE(report.exhaustive);
    // Two ways at des_id 1 times two at des_id 4 (take the choice, or let the timer run out) make
    // four paths, costing 0, 2, 5 and 7 gems.
    EXPECT_EQ(report.paths, 4);
    EXPECT_EQ(report.completed, 4);
    EXPECT_EQ(report.leastGems, 0);
    EXPECT_EQ(report.mostGems, 7);
    EXPECT_TRUE(report.deadEnds.empty());
    // Nothing links to des_id 6, which leaves 6 of the 7 rows: 85.7%.
    EXPECT_EQ(report.rowsReached(), 6);
    EXPECT_FALSE(report.reached[5]);  // des_id 6
    std::string text = describe(script, report);
    EXPECT_NE(text.find("rows covered: 6 of 7 (85.7%)"), std::string::npos) << text;
    EXPECT_NE(text.find("never reached: des_id 6\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gems a path to the end needs: least 0, most 7"), std::string::npos);
}

TEST(Explore, ADeadEndSaysWhichChoicesLeadThere) {
    // The default link of des_id 2 leads back to des_id 1, which a default link may not do, so the
    // path stops there instead of going round.
    ChapterScript script = parsed(R"(
        {"des_id": 1, "action": {"dialog": [{"text_choice": [
            {"choice_next_desc_id": 99}, {"choice_next_desc_id": 2}]}]}},
        {"des_id": 2, "next_des_id": 1},
    )" + std::string(endRow));
    ExploreReport report = explore(script, {1000, 10, 1});
    // Listed once, even though ten walks are asked for besides the combinations.
    ASSERT_EQ(report.deadEnds.size(), 1u);
    // Index 1 is the row with des_id 2.
    EXPECT_EQ(report.deadEnds[0].row, 1);
    EXPECT_EQ(report.deadEnds[0].choices, std::vector<int>{2});
    EXPECT_NE(describe(script, report).find("dead end: des_id 2 (after choices 2)"),
              std::string::npos);
}

TEST(Explore, SavedRoutesDecideTheJumps) {
    // The choice saves the route; 4 jumps on it, so 5 is reached only through the second choice.
    ChapterScript script = parsed(R"(
        {"des_id": 1, "action": {"dialog": [{"text_choice": [
            {"choice_next_desc_id": 2}, {"choice_next_desc_id": 3}]}]}},
        {"des_id": 2, "next_des_id": 4, "action": {"key_data": [{"data_key": "SAVE_route", "data_value": "99"}]}},
        {"des_id": 3, "next_des_id": 4, "action": {"key_data": [{"data_key": "SAVE_route", "data_value": "5"}]}},
        {"des_id": 4, "next_des_id": 6, "action": {"key_data": [{"data_key": "ACTION_LOAD_ROW_BY_KEY", "data_value": "route"}]}},
        {"des_id": 5, "next_des_id": 99},
        {"des_id": 6, "next_des_id": 99},
    )" + std::string(endRow));
    ExploreReport report = explore(script, {1000, 0, 1});
    // Route 99 jumps from des_id 4 straight to the end, route 5 goes by way of des_id 5; neither
    // takes the default link to des_id 6.
    EXPECT_EQ(report.completed, 2);
    EXPECT_TRUE(report.reached[4]);   // des_id 5
    EXPECT_FALSE(report.reached[5]);  // des_id 6: the jump always happens
}

// The chapter is played from what the earlier chapters' paths to their end really saved: a
// value only a row no path reaches would save is not among them.
TEST(Explore, EarlierChaptersOutcomesDecideTheJumps) {
    ChapterScript earlier = parsed(R"(
        {"des_id": 1, "action": {"dialog": [{"text_choice": [
            {"choice_next_desc_id": 2}, {"choice_next_desc_id": 3}]}]}},
        {"des_id": 2, "next_des_id": 99, "action": {"key_data": [{"data_key": "SAVE_night", "data_value": "3"}]}},
        {"des_id": 3, "next_des_id": 99},
        {"des_id": 4, "next_des_id": 99, "action": {"key_data": [{"data_key": "SAVE_night", "data_value": "9"}]}},
    )" + std::string(endRow));
    // Without a saved night the first row follows its default link to des_id 2; a saved 3 or 9
    // would jump to the row of that number.
    ChapterScript later = parsed(R"(
        {"des_id": 1, "next_des_id": 2, "action": {"key_data": [{"data_key": "ACTION_LOAD_ROW_BY_KEY", "data_value": "night"}]}},
        {"des_id": 2, "next_des_id": 99},
        {"des_id": 3, "next_des_id": 99},
        {"des_id": 9, "next_des_id": 99},
    )" + std::string(endRow));
    ExploreOptions alone{1000, 0, 1};
    // Explored alone, the chapter starts with nothing saved, so the jump to des_id 3 cannot
    // happen.
    EXPECT_FALSE(explore(later, alone).reached[2]);

    ExploreOptions after = alone;
    after.arrivals = outcomesOf({&earlier}, alone);
    // One entry per different outcome: the second choice saves nothing, the first saves 3. The 9
    // of des_id 4 is absent because no path gets there.
    EXPECT_EQ(after.arrivals, (std::vector<SavedData>{{}, {{"night", "3"}}}));
    ExploreReport report = explore(later, after);
    // The later chapter has no choices, so each of the two arrivals gives exactly one path.
    EXPECT_EQ(report.paths, 2);
    EXPECT_TRUE(report.reached[1]);   // des_id 2: nothing was saved
    EXPECT_TRUE(report.reached[2]);   // des_id 3
    EXPECT_FALSE(report.reached[3]);  // des_id 9: no way through the earlier chapter saves it
}

// Book 1 remembers chapter 1's night and Leo's route in chapter 2, and chapter 2's find in
// chapter 3: alone they leave those rows unreached; after the chapters before, none.
TEST(Explore, BookOneChaptersTwoAndThreeAreCoveredAfterTheChaptersBefore) {
    const std::filesystem::path book =
        std::filesystem::path(STORYLOOM_SOURCE_DIR) / "books/book_1/en";
    std::vector<LoadedChapter> chapters;
    for (int n = 1; n <= 3; ++n) {
        Result<LoadedChapter> chapter = loadChapter(book, n);
        ASSERT_TRUE(chapter) << chapter.error();
        chapters.push_back(std::move(*chapter));
    }
    ExploreOptions alone{100000, 0, 1};
    for (int n : {2, 3}) {
        // Chapters count from 1, the vector from 0.
        const ChapterScript& script = chapters[n - 1].script;
        // The chapter alone must leave a row unreached; otherwise full coverage further down would
        // prove nothing about the arrivals.
        EXPECT_LT(explore(script, alone).rowsReached(), script.RowCount()) << "chapter " << n;
        std::vector<const ChapterScript*> before;
        // These pointers stay valid because the vector of chapters no longer grows. Chapter 3 gets
        // chapters 1 and 2, in story order.
        for (int k = 1; k < n; ++k) before.push_back(&chapters[k - 1].script);
        ExploreOptions after = alone;
        after.arrivals = outcomesOf(before, alone);
        ExploreReport report = explore(script, after);
        EXPECT_EQ(report.rowsReached(), script.RowCount()) << "chapter " << n << ":\n"
                                                           << describe(script, report);
        EXPECT_TRUE(report.deadEnds.empty()) << "chapter " << n;
    }
}

TEST(Explore, LoopsEndAndTheBoundStopsTheCombinations) {
    // A choice that leads back to itself goes round until the step limit.
    ChapterScript loop = parsed(R"(
        {"des_id": 1, "action": {"dialog": [{"text_choice": [
            {"choice_next_desc_id": 1}, {"choice_next_desc_id": 99}]}]}},
    )" + std::string(endRow));
    ExploreReport looping = explore(loop, {50, 0, 1});
    // Going round does not make the exploration incomplete: a path cut off at the step limit is
    // still one of the combinations tried.
    EXPECT_TRUE(looping.exhaustive);
    EXPECT_GE(looping.loops, 1);
    // Each path ends either at the chapter's end or as a loop, and a loop is not counted as a dead
    // end.
    EXPECT_EQ(looping.completed + looping.loops, looping.paths);
    EXPECT_TRUE(looping.deadEnds.empty());

    // Too many combinations for the bound of 100, so the explorer has to fall back on walks.
    ChapterScript big = [] {
        Diagnostics ignored;
        return std::move(*ChapterScript::parse(test::generatedChapter(2000), "big", ignored));
    }();
    ExploreReport a = explore(big, {100, 20, 7});
    ExploreReport b = explore(big, {100, 20, 7});
    EXPECT_FALSE(a.exhaustive);
    EXPECT_EQ(a.walks, 20);
    // The 100 combinations and the 20 walks all reach the end.
    EXPECT_EQ(a.completed, 120);
    EXPECT_EQ(a.reached, b.reached);  // the same seed walks the same way
    EXPECT_TRUE(a.deadEnds.empty());
}

}  // namespace
}  // namespace sl::tools
