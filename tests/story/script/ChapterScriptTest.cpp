/*
 * Checks how a chapter script is parsed, looked up and diagnosed. Parsing returns a Result: text
 * without a usable row list is an error, while problems inside rows leave the script loaded, with
 * defaults in place of bad values. Those problems are logged, or returned as Diagnostics when the
 * caller passes a list for them. Lookups by des_id return the first match and report a miss as -1
 * or null.
 */
#include "story/ChapterScript.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "story/Fixtures.h"
#include "story/script/ScriptCheck.h"

namespace sl {
namespace {

using storytest::loadFixture;
using storytest::readFixture;

TEST(ChapterScript, MissingKeysKeepTheFormatDefaults) {
    ChapterScript script = loadFixture("defaults.json");
    // Ends the test on a wrong count, because the rows are dereferenced below without a null
    // check.
    ASSERT_EQ(script.RowCount(), 3);
    EXPECT_EQ(script.Script().book_id, 3);
    EXPECT_EQ(script.Script().chapter_id, 5);

    const ActionList& bare = *script.GetActionAtIndex(0);
    EXPECT_EQ(bare.next_des_id, 1);
    // A row without a dialog key still gets one line filled with defaults, so it shows text
    // instead of nothing.
    ASSERT_EQ(bare.action.dialog.size(), 1u);
    const DialogActionType& line = bare.action.dialog[0];
    EXPECT_EQ(line.dialogType(), Utils::DIALOG_TYPE::left_dialog);
    EXPECT_EQ(line.title, "name");
    EXPECT_EQ(line.content, "content");
    EXPECT_EQ(line.timer, -1);
    EXPECT_EQ(line.choiceType, -1);
    // The default name "bg_image" means that the current picture stays, so it is not treated as
    // the name of a picture.
    EXPECT_FALSE(bare.action.background.changesPicture());
    EXPECT_EQ(bare.action.background.bg_image, "bg_image");
    // The stored duration defaults to -1, and effectDuration turns that into 0.6 seconds.
    EXPECT_EQ(bare.action.scene.effectDuration(), 0.6f);
    EXPECT_FALSE(bare.action.camera.cameraMovement);
    EXPECT_EQ(bare.action.camera.pixelPositionX, 512);
    EXPECT_EQ(bare.action.camera.pixelPositionY, 512);
    EXPECT_EQ(bare.action.camera.zoomRate, 1);
    EXPECT_EQ(bare.action.camera.animationDuration, 1);
    EXPECT_TRUE(bare.action.key_data.empty());
    EXPECT_EQ(bare.action.audio.audio_name, "");
    EXPECT_EQ(bare.action.music.music_id, 0);

    const DialogActionType& chosen = script.GetActionAtIndex(1)->action.dialog[0];
    ASSERT_EQ(chosen.text_choice.size(), 1u);
    EXPECT_EQ(chosen.text_choice[0].choice_next_desc_id, 10);
    EXPECT_EQ(chosen.text_choice[0].timer, -1);
    EXPECT_EQ(chosen.text_choice[0].percentage, -1);
    EXPECT_EQ(chosen.text_choice[0].gem, 0);
    ASSERT_EQ(chosen.image_choice.size(), 1u);
    EXPECT_TRUE(chosen.image_choice[0].is_player);
    EXPECT_EQ(chosen.image_choice[0].choice_next_desc_id, 10);
    EXPECT_TRUE(script.GetActionAtIndex(1)->action.background.changesPicture());
}

// Builds the records directly, without any JSON, so the defaults must come from the types and not
// from the parser. An Action starts with one dialog line, which is how a row with no dialog key
// comes to have one.
TEST(ChapterScript, RecordsWithoutKeysMatchTheirDefaults) {
    EXPECT_EQ(DependentText{}.text_content, "choice_content");
    EXPECT_EQ(DependentText{}.text_next_desc_id, 10);
    EXPECT_EQ(TextChoice{}.choice_content, "choice_content");
    EXPECT_EQ(BGEffect{}.effect_name, "effect_name");
    EXPECT_EQ(EffectActionType{}.effect_name, "effect_name");
    EXPECT_EQ(CardActionType{}.card_id, -1);
    EXPECT_EQ(SceneActionType{}.scene_effect_duration, -1);
    EXPECT_EQ(Action{}.dialog.size(), 1u);
}

// The fixture has four rows, at indices 0 to 3, and two of them carry des_id 2. The one at index 1
// has the empty dialog list, so finding it empty confirms that both lookups settle on the first.
TEST(ChapterScript, LookupsFindTheFirstRowAndNothingOutsideTheList) {
    ChapterScript script = loadFixture("bad_rows.json");
    EXPECT_EQ(script.GetActionIndexbyDesID(2), 1);
    EXPECT_TRUE(script.GetActionWithDesID(2)->action.dialog.empty());
    EXPECT_EQ(script.GetActionIndexbyDesID(42), -1);
    EXPECT_EQ(script.GetActionWithDesID(42), nullptr);
    EXPECT_EQ(script.GetActionAtIndex(-1), nullptr);
    // One past the last row, since the last valid index is 3.
    EXPECT_EQ(script.GetActionAtIndex(4), nullptr);
    EXPECT_EQ(script.GetActionAtIndex(3)->des_id, 3);
}

// The ids reach both ends of the 32-bit range, so neither a table with a slot for each possible id
// nor a plain int subtraction of the smallest from the largest would work. The repeated 2147483647
// resolves to index 0, and ids lying between the existing ones, such as 6 and 0, must still give
// -1.
TEST(ChapterScript, SpreadOutRowIdsAreFoundToo) {
    Result<ChapterScript> script = ChapterScript::parse(R"({"actionList": [
        {"des_id": 2147483647}, {"des_id": 5}, {"des_id": 2147483647}, {"des_id": -2147483648}]})");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->GetActionIndexbyDesID(2147483647), 0);
    EXPECT_EQ(script->GetActionIndexbyDesID(5), 1);
    EXPECT_EQ(script->GetActionIndexbyDesID(-2147483648), 3);
    EXPECT_EQ(script->GetActionIndexbyDesID(6), -1);
    EXPECT_EQ(script->GetActionIndexbyDesID(0), -1);
}

TEST(ChapterScript, EditsAreSeenByTheNextLookup) {
    ChapterScript script = loadFixture("defaults.json");
    // Looking up once before the edit matters: an index kept from this call would now be stale.
    // After row 0 also gets id 10, the first match moves from 2 to 0, and replacing the whole
    // script leaves no match.
    EXPECT_EQ(script.GetActionIndexbyDesID(10), 2);
    script.EditScript().actionList[0].des_id = 10;
    EXPECT_EQ(script.GetActionIndexbyDesID(10), 0);
    script.setScript(MasterData{});
    EXPECT_EQ(script.GetActionIndexbyDesID(10), -1);
}

TEST(ChapterScript, ProblemRowsAreLoggedWithTheirDesIDAndLine) {
    LogRecorder log;
    ChapterScript script = loadFixture("bad_rows.json");
    // Problems are placed by file, line and column and then by des_id. The expected texts are only
    // the beginning of each message; the next test compares them whole.
    EXPECT_EQ(log.count("bad_rows.json:6:58: error: des_id 2: the dialog list is empty"), 1);
    EXPECT_EQ(log.count("bad_rows.json:7:16: error: des_id 2: an earlier row carries the same"),
              1);
    EXPECT_EQ(log.count("bad_rows.json:9:85: error: des_id 3: text choice 4 leads to des_id 99"),
              1);
    EXPECT_EQ(log.count("row 1"), 0);  // no zero-based indices
}

// Passing a Diagnostics list gives the caller the problems as values. The comparison covers their
// order too, which does not strictly follow the position in the text: 7:16 comes before 7:5.
TEST(ChapterScript, ProblemsComeBackAsValuesWithFileLineAndDesID) {
    Diagnostics found;
    Result<ChapterScript> script =
        ChapterScript::parse(readFixture("bad_rows.json"), "bad_rows.json", found);
    ASSERT_TRUE(script);
    std::vector<std::string> lines;
    for (const Diagnostic& d : found) lines.push_back(d.text());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "bad_rows.json:6:58: error: des_id 2: the dialog list is empty: the row "
                         "shows no line",
                         "bad_rows.json:7:16: error: des_id 2: an earlier row carries the same "
                         "des_id, and every link finds that one: this row is never entered by a "
                         "link",
                         "bad_rows.json:7:5: warning: des_id 2: no path from the first row reaches "
                         "this row (nor the row after it, des_id 3)",
                         "bad_rows.json:9:85: error: des_id 3: text choice 4 leads to des_id 99, "
                         "which no row carries (taking it enters the first row)",
                     }));
}

TEST(ChapterScript, ValuesOfTheWrongTypeArePlacedInTheirRow) {
    Diagnostics found;
    Result<ChapterScript> script = ChapterScript::parse(
        "{\"actionList\": [\n {\"des_id\": 1, \"next_des_id\": 2},\n"
        " {\"des_id\": 2, \"next_des_id\": \"three\",\n"
        "  \"action\": {\"dialog\": [{\"type_id\": 8, \"timer\": []}]}}]}",
        "typed.json", found);
    ASSERT_TRUE(script);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text(),
              "typed.json:3:31: error: des_id 2: actionList[1].next_des_id: expected an integer, "
              "found a text; the default is kept");
    EXPECT_EQ(found[1].line, 4);
    EXPECT_NE(found[1].message.find("dialog[0].timer: expected a number, found an array"),
              std::string::npos);
}

TEST(ChapterScript, CompleteRowsMayEndTheChainWithoutAWarning) {
    LogRecorder log;
    ChapterScript script = loadFixture("defaults.json");
    EXPECT_EQ(log.count("names no row"), 0);  // des_id 10 is chapter_complete_dialog
    (void)script;
}

// A text that cannot become a script, with a fragment its error must contain.
struct BadText {
    const char* json;
    const char* error;
};

class ChapterScriptErrors : public testing::TestWithParam<BadText> {};

TEST_P(ChapterScriptErrors, NameTheSourceAndTheProblem) {
    Result<ChapterScript> script = ChapterScript::parse(GetParam().json, "book_1.en/Chapter 2");
    // The error text is read below, so a parse that succeeds must end the test here.
    ASSERT_FALSE(script);
    EXPECT_NE(script.error().find("book_1.en/Chapter 2: "), std::string::npos) << script.error();
    EXPECT_NE(script.error().find(GetParam().error), std::string::npos) << script.error();
}

// Covers broken JSON, a root that is no object, and a row list that is absent or of the wrong
// kind. A null actionList is reported like a missing one, while an object in its place gets a
// message of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterScriptErrors,
    testing::Values(BadText{"not json at all", "JSON"}, BadText{"{\"actionList\": [", "JSON"},
                    BadText{"[1, 2]", "MasterData"}, BadText{"{\"book_id\": 1}", "no actionList"},
                    BadText{"{\"actionList\": null}", "no actionList"},
                    BadText{"{\"actionList\": {\"des_id\": 1}}", "not a list of rows"}));

// An empty list is a valid script with a warning, in contrast to a missing list, which fails to
// parse.
TEST(ChapterScript, AnEmptyRowListLoadsAndSaysSo) {
    LogRecorder log;
    Result<ChapterScript> script = ChapterScript::parse(R"({"actionList": []})", "empty.json");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->RowCount(), 0);
    EXPECT_EQ(log.count("empty.json:1:1: warning: the script has no rows"), 1);
}

// The text "7" is not converted to a number, so des_id stays at 0. One bad field does not spoil
// its neighbours: next_des_id and pixelPositionX are still read from the same row and camera.
TEST(ChapterScript, WrongTypesKeepDefaultsAndUnknownKeysAreIgnored) {
    Result<ChapterScript> script = ChapterScript::parse(
        R"({"actionList": [{"des_id": "7", "surprise": 1, "next_des_id": 4,
            "action": {"camera": {"zoomRate": "x", "pixelPositionX": 612}}}]})");
    ASSERT_TRUE(script);
    const ActionList& row = *script->GetActionAtIndex(0);
    EXPECT_EQ(row.des_id, 0);
    EXPECT_EQ(row.next_des_id, 4);
    EXPECT_EQ(row.action.camera.zoomRate, 1);
    EXPECT_EQ(row.action.camera.pixelPositionX, 612);
}

}  // namespace
}  // namespace sl
