/*
 * Checks how positions in JSON text are found and reported. Byte offsets come from a syntax check
 * or from following a path of keys and indexes, and they are then turned into lines and columns
 * counted from 1. Places can be worked out one at a time or for a whole list of diagnostics. The
 * last test goes through readInto, where the same places end up in the error given to the caller.
 */
#include "platform/json/JsonPlaces.h"

#include <gtest/gtest.h>

#include "platform/json/Diagnostic.h"
#include "platform/json/JsonReader.h"
#include "platform/json/TestRecords.h"

namespace sl::json {
namespace {

TEST(JsonPlaces, SyntaxErrorsAreLinesAndColumns) {
    std::string text = "{\n  \"a\": [1, 2,,]\n}";
    auto bad = checkSyntax(text);
    ASSERT_TRUE(bad);
    TextPlace at = placeAt(text, bad->offset);
    // The second line is two spaces and then "a": [1, 2,, so the extra comma that breaks the
    // syntax stands in column 14.
    EXPECT_EQ(at.line, 2);
    EXPECT_EQ(at.column, 14);
    EXPECT_FALSE(checkSyntax(R"({"a": "é"})"));
}

TEST(JsonPlaces, OffsetsBecomeLinesAndColumns) {
    const std::string text = "ab\ncd\n\nefg";
    struct Case {
        std::size_t offset;
        int line, column;
    } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {6, 3, 1}, {7, 4, 1}, {9, 4, 3},
                 {99, 4, 4},  // past the end: the end
                 {5, 2, 3}};
    Diagnostics many;
    for (const Case& c : cases) {
        TextPlace at = placeAt(text, c.offset);
        EXPECT_EQ(at.line, c.line) << c.offset;
        EXPECT_EQ(at.column, c.column) << c.offset;
        Diagnostic d;
        d.offset = c.offset;
        many.push_back(d);
    }
    many.emplace_back();  // no offset: left unplaced
    // In one walk, whatever order they come in.
    placeDiagnostics(many, text);
    // Compared by index, so placing must also leave the diagnostics in the order they were given.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(many[i].line, cases[i].line) << cases[i].offset;
        EXPECT_EQ(many[i].column, cases[i].column) << cases[i].offset;
    }
    EXPECT_EQ(many.back().line, 0);
    EXPECT_EQ(placeAt("", 3).column, 1);
}

TEST(JsonPlaces, PathsLeadToTheirValues) {
    std::string text =
        R"({"name": "x", "other": [{}], "assets": [ {"a": [1, {"b": true}]}, "s\"]", 4, {}]})";
    // One offset for each element, at its first character. The escaped quote and the bracket
    // inside the string must not be taken for the end of the string or the array.
    std::vector<std::size_t> at = elementOffsets(text, {"assets"});
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(text.substr(at[0], 2), "{\"");
    EXPECT_EQ(text[at[1]], '"');
    EXPECT_EQ(text[at[2]], '4');
    EXPECT_EQ(text.substr(at[3], 2), "{}");
    EXPECT_EQ(text.substr(*offsetOf(text, {"assets", size_t{0}, "a", size_t{1}, "b"}), 4), "true");
    // An index past the end, an absent key and a step into a text all give no offset.
    EXPECT_FALSE(offsetOf(text, {"assets", size_t{9}}));
    EXPECT_FALSE(offsetOf(text, {"missing"}));
    EXPECT_FALSE(offsetOf(text, {"name", "deeper"}));
    // The path is found, but it leads to an object, which has no elements to list.
    EXPECT_TRUE(elementOffsets(text, {"other", size_t{0}}).empty());
    // A text that is not valid after all only makes the lookup fail.
    EXPECT_FALSE(offsetOf(R"({"a": [1, 2)", {"a", size_t{5}}));
}

struct Damaged {
    const char* name;
    std::string text;
    int line;
};

// Whatever the damage, one error with a place, never a crash.
TEST(JsonPlaces, DamagedTextsGiveOneErrorWithItsPlace) {
    // The brackets of the deep case are balanced, yet 5000 levels must still end in an error.
    // Cases with a newline check that the line is that of the damage and not simply the first.
    const std::vector<Damaged> cases = {
        {"empty", "", 1},
        {"not JSON", "hello", 1},
        {"cut off", "{\"a\": [1,\n 2", 2},
        {"bad escape", "{\"a\":\n \"\\q\"}", 2},
        {"not UTF-8", "{\"a\": \"\xff\xfe\"}", 1},
        {"deep", std::string(5000, '[') + std::string(5000, ']'), 1},
        {"trailing", "{} {}", 1},
    };
    for (const Damaged& c : cases) {
        Diagnostics found;
        jsontest::Choice out;
        Status status = readInto(c.text, out, found, "f.json");
        EXPECT_FALSE(status) << c.name;
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_TRUE(found[0].isError()) << c.name;
        EXPECT_EQ(found[0].line, c.line) << c.name << ": " << found[0].text();
        EXPECT_GT(found[0].column, 0) << c.name;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(found[0].text().rfind("f.json:", 0), 0u) << found[0].text();
    }
}

}  // namespace
}  // namespace sl::json
