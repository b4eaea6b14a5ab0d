/*
 * Tests reading JSON text into records, mostly the shared Row type. Text that does not parse, or
 * whose top value is of the wrong kind, gives an error to the caller. A wrong value further in is
 * less serious: the read still succeeds, the field keeps its default or the list item is dropped,
 * and a warning goes to the log. Tests that care about warnings therefore create a LogRecorder
 * before they read.
 */
#include "platform/json/JsonReader.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/json/TestRecords.h"

namespace sl::jsontest {
namespace {

TEST(JsonReader, ReadsEveryKindOfMember) {
    // The values are picked to need conversion: stamp is too large for 32 bits, speed is written
    // as an integer, mood and side are given by name, and layer by number, where 2 means front.
    // The second choice has its keys in reverse.
    auto row = json::read<Row>(R"({
        "des_id": 12, "stamp": 9000000000, "auto_next": false, "speed": 2, "duration": 0.5,
        "text": "Hello \"you\"\n", "code": "A7", "mood": "angry", "side": "left", "layer": 2,
        "main_choice": {"choice_id": 3, "text": "Go", "price": 4},
        "choices": [{"choice_id": 1, "text": "a"}, {"text": "b", "choice_id": 2}],
        "ids": [4, 5], "flags": [true, false, true], "counts": {"x": 1, "y": 2}})");
    ASSERT_TRUE(row.ok()) << row.error();
    Row expected;
    expected.des_id = 12;
    expected.stamp = 9000000000;
    expected.auto_next = false;
    expected.speed = 2;
    expected.duration = 0.5;
    expected.text = "Hello \"you\"\n";
    expected.code = "A7";
    expected.mood = Mood::angry;
    expected.side = Side::left;
    expected.layer = Layer::front;
    expected.main_choice = {3, "Go", 4};
    // Neither item gives a price, so both keep 0.
    expected.choices = {{1, "a", 0}, {2, "b", 0}};
    expected.ids = {4, 5};
    expected.flags = {true, false, true};
    expected.counts = {{"x", 1}, {"y", 2}};
    EXPECT_EQ(*row, expected);
}

TEST(JsonReader, MissingUnknownAndMiscasedKeysKeepDefaultsQuietly) {
    // Created before the read so that a warning about any of these keys would be caught.
    LogRecorder log;
    auto row = json::read<Row>(
        R"({"DES_ID": 3, "Des_id": 4, "des_id ": 5, "extra": {"a": [1, {"b": null}]},
            "text": null, "choices": null, "main_choice": {"unknown": 1}})");
    ASSERT_TRUE(row.ok()) << row.error();
    // Keys must match exactly: another case or a trailing space makes an unknown key, which is
    // skipped with all it contains. A null member leaves the default and is not worth a warning.
    EXPECT_EQ(*row, Row{});
    EXPECT_TRUE(log.entries().empty());
}

// Keys in declared order are read on a fast path; from the first key out of order the rest go
// through a lookup. Each object must come out the same whichever way its keys arrive.
TEST(JsonReader, ReadsKeysInAnyOrderWithUnknownAndRepeatedOnes) {
    auto row = json::read<Row>(R"({
        "des_id": 1, "extra": [1, {"x": 2}], "stamp": 5, "des_id": 2,
        "choices": [{"choice_id": 1, "text": "a", "price": 3},
                    {"price": 4, "text": "b", "choice_id": 2},
                    {"choice_id": 3, "odd": null, "price": 5, "text": "c", "text": "d"}],
        "text": "t", "auto_next": false})");
    ASSERT_TRUE(row.ok()) << row.error();
    // des_id is given twice, as 1 and then 2, and the later value wins; so does the second text of
    // the third choice.
    EXPECT_EQ(row->des_id, 2);
    EXPECT_EQ(row->stamp, 5);
    EXPECT_EQ(row->text, "t");
    EXPECT_FALSE(row->auto_next);
    EXPECT_EQ(row->choices, (std::vector<Choice>{{1, "a", 3}, {2, "b", 4}, {3, "d", 5}}));
}

TEST(JsonReader, ReadsEnumsFromNumbersWhenTheyAllowIt) {
    // Mood takes a number as well as a name, but only a number that belongs to one of its values;
    // the table further down has 3 refused.
    auto row = json::read<Row>(R"({"mood": 6})");
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->mood, Mood::sad);
}

// One document with a single wrong field, and the full warning it must cause.
struct WrongCase {
    const char* json;
    const char* warning;
};

class WrongType : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongType, KeepsTheDefaultAndWarnsOnce) {
    LogRecorder log;
    auto row = json::read<Row>(GetParam().json);
    ASSERT_TRUE(row.ok()) << row.error();
    // The read succeeds and the whole record equals a default one, so the bad value has not leaked
    // into any other field.
    EXPECT_EQ(*row, Row{});
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::warning);
    EXPECT_EQ(log.entries()[0].text, GetParam().warning);
}

// A warning names the record and member, then the path in the text, the reason and the outcome.
// Several cases are of the right kind but out of range: 5000000000 needs more than 32 bits,
// 18446744073709551615 is past a signed 64-bit integer, and 1e39 and -3.5e38 are past a float's
// limit of about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Fields, WrongType,
    ::testing::Values(
        WrongCase{R"({"des_id": "12"})",
                  "JSON Row.des_id at des_id: expected an integer, found a text; the default is "
                  "kept"},
        WrongCase{R"({"des_id": 1.5})",
                  "JSON Row.des_id at des_id: expected an integer, found a decimal number; the "
                  "default is kept"},
        WrongCase{R"({"des_id": 5000000000})",
                  "JSON Row.des_id at des_id: the integer does not fit; the default is kept"},
        WrongCase{R"({"stamp": 18446744073709551615})",
                  "JSON Row.stamp at stamp: the integer does not fit; the default is kept"},
        WrongCase{R"({"auto_next": 1})",
                  "JSON Row.auto_next at auto_next: expected true or false, found an integer; "
                  "the default is kept"},
        WrongCase{R"({"speed": 1e39})",
                  "JSON Row.speed at speed: the number does not fit; the default is kept"},
        WrongCase{R"({"speed": -3.5e38})",
                  "JSON Row.speed at speed: the number does not fit; the default is kept"},
        WrongCase{R"({"speed": "fast"})",
                  "JSON Row.speed at speed: expected a number, found a text; the default is "
                  "kept"},
        WrongCase{R"({"text": 5})",
                  "JSON Row.text at text: expected a text, found an integer; the default is "
                  "kept"},
        WrongCase{R"({"mood": "happy"})",
                  "JSON Row.mood at mood: the name is not one of the enumeration's; the "
                  "default is kept"},
        WrongCase{R"({"mood": 3})",
                  "JSON Row.mood at mood: the number is not one of the enumeration's; the "
                  "default is kept"},
        WrongCase{R"({"side": 1})",
                  "JSON Row.side at side: expected a name, found an integer; the default is "
                  "kept"},
        WrongCase{R"({"layer": 300})",
                  "JSON Row.layer at layer: the integer does not fit; the default is kept"},
        WrongCase{R"({"layer": "front"})",
                  "JSON Row.layer at layer: expected an integer, found a text; the default is "
                  "kept"},
        WrongCase{R"({"main_choice": []})",
                  "JSON Row.main_choice at main_choice: expected an object, found an array; the "
                  "default is kept"},
        WrongCase{R"({"choices": {}})",
                  "JSON Row.choices at choices: expected an array, found an object; the default "
                  "is kept"},
        WrongCase{R"({"counts": [1]})",
                  "JSON Row.counts at counts: expected an object, found an array; the default "
                  "is kept"}));

TEST(JsonReader, NamesThePathOfANestedWrongValue) {
    LogRecorder log;
    auto row = json::read<Row>(R"({"choices": [{"choice_id": 1}, {"choice_id": "x"}]})");
    ASSERT_TRUE(row.ok());
    // The item stays in the list because only one field inside it was wrong; an item that is
    // itself of the wrong kind is dropped.
    ASSERT_EQ(row->choices.size(), 2u);
    EXPECT_EQ(row->choices[1].choice_id, 0);
    // The warning names the record that holds the field, here Choice, while the path starts from
    // the top of the text.
    EXPECT_EQ(log.count("JSON Choice.choice_id at choices[1].choice_id: expected an integer"), 1);
}

TEST(JsonReader, LeavesOutListItemsThatCannotBeRead) {
    LogRecorder log;
    auto row = json::read<Row>(
        R"({"ids": [1, "2", 3, null], "counts": {"a": 1, "b": "x"}, "choices": [7, {}]})");
    ASSERT_TRUE(row.ok());
    // Wrong items are left out and not replaced by a default, so later ones move up: 3 ends at
    // index 1. The paths in the warnings still count positions in the text.
    EXPECT_EQ(row->ids, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(row->counts, (std::map<std::string, int32_t>{{"a", 1}}));
    // The 7 is dropped, while the empty object is a valid item with every field at its default.
    EXPECT_EQ(row->choices, (std::vector<Choice>{Choice{}}));
    EXPECT_EQ(log.count("Row.ids at ids[1]"), 1);
    EXPECT_EQ(log.count("Row.counts at counts.b"), 1);
    EXPECT_EQ(log.count("Row.choices at choices[0]: expected an object, found an integer"), 1);
    // Four items were left out but there are only three warnings, because the null in ids is
    // dropped quietly.
    EXPECT_EQ(log.entries().size(), 3u);
}

TEST(JsonReader, LenientFieldsAcceptNumbersAsText) {
    LogRecorder log;
    auto row = json::read<Row>(
        R"({"code": 200, "choices": [{"price": "12"}, {"price": 3}, {"price": "12x"},
            {"price": " 4"}]})");
    ASSERT_TRUE(row.ok());
    // The conversion works in both directions: here a number is taken for a text field, and below
    // a text for an integer field.
    EXPECT_EQ(row->code, "200");
    ASSERT_EQ(row->choices.size(), 4u);
    EXPECT_EQ(row->choices[0].price, 12);
    EXPECT_EQ(row->choices[1].price, 3);
    // The whole text has to be an integer. The trailing letter in 12x and the leading space before
    // 4 each make it fail, so both prices stay 0 and two warnings are logged.
    EXPECT_EQ(row->choices[2].price, 0);
    EXPECT_EQ(row->choices[3].price, 0);
    EXPECT_EQ(log.count("the text is not an integer"), 2);
}

TEST(JsonReader, ReadsTheFieldsOfABaseRecord) {
    // Members of the base and of the derived record sit side by side in one flat object.
    auto row = json::read<NamedRow>(R"({"des_id": 4, "name": "n"})");
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->des_id, 4);
    EXPECT_EQ(row->name, "n");
}

TEST(JsonReader, ReadIntoKeepsWhatTheTextDoesNotGive) {
    Row row;
    row.text = "kept";
    row.des_id = 8;
    // Writes over an existing record, so a member whose key is absent keeps the caller's value and
    // is not reset to its default.
    ASSERT_TRUE(json::readInto(R"({"des_id": 9})", row).ok());
    EXPECT_EQ(row.des_id, 9);
    EXPECT_EQ(row.text, "kept");
}

TEST(JsonReader, ReadsAListAtTheTop) {
    // The top of the text need not be a record; a list of records is read directly.
    auto choices = json::read<std::vector<Choice>>(R"([{"choice_id": 1}, {"choice_id": 2}])");
    ASSERT_TRUE(choices.ok());
    ASSERT_EQ(choices->size(), 2u);
    EXPECT_EQ((*choices)[1].choice_id, 2);
}

// The error is a fragment to look for, not the full message, so a case can check just the position
// or just the reason.
struct BadTextCase {
    const char* json;
    const char* error;
};

class DoesNotMap : public ::testing::TestWithParam<BadTextCase> {};

TEST_P(DoesNotMap, ReturnsAnErrorToTheCaller) {
    auto row = json::read<Row>(GetParam().json);
    // Must stop the test on success, since the next line reads the error.
    ASSERT_FALSE(row.ok());
    EXPECT_NE(row.error().find(GetParam().error), std::string::npos) << row.error();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DoesNotMap,
    ::testing::Values(BadTextCase{"", "JSON text does not parse"},
                      BadTextCase{"{\"des_id\": 1,\n  \"text\": }", "at line 2, column 11"},
                      BadTextCase{"{\"des_id\": 1", "JSON text does not parse"},
                      BadTextCase{"{'des_id': 1}", "at line 1, column 2"},
                      BadTextCase{"not json", "JSON text does not parse"},
                      BadTextCase{"[1, 2]",
                                  "JSON text does not map to Row: expected an object, found an "
                                  "array"},
                      BadTextCase{"null", "JSON text does not map to Row: found null"},
                      BadTextCase{"\"row\"", "does not map to Row"}));

TEST(JsonReader, AnEmptyViewWithoutDataIsAnError) {
    // This view has a null data pointer, unlike the empty literal in the table above, which points
    // at a terminator; both must give the same error.
    auto row = json::read<Row>(std::string_view());
    ASSERT_FALSE(row.ok());
    EXPECT_NE(row.error().find("JSON text does not parse"), std::string::npos) << row.error();
}

TEST(JsonReader, HoldsBackWarningsPastTwenty) {
    std::string text = R"({"choices": [)";
    // The comma goes before every item but the first, which keeps the list valid JSON.
    for (int i = 0; i < 30; ++i) text += std::string(i ? "," : "") + R"({"choice_id": "x"})";
    text += "]}";
    LogRecorder log;
    auto row = json::read<Row>(text);
    ASSERT_TRUE(row.ok());
    // The limit applies to the warnings and not to the reading: all 30 items are kept.
    EXPECT_EQ(row->choices.size(), 30u);
    EXPECT_EQ(log.count("Choice.choice_id at choices["), 20);
    // 30 wrong values less the 20 reported one by one leave 10, which are summed up in a single
    // line under the top record's name.
    EXPECT_EQ(log.count("JSON Row: 10 more values could not be read"), 1);
}

}  // namespace
}  // namespace sl::jsontest
