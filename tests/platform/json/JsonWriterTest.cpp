/*
 * Checks json::write by searching its output for expected fragments and by reading that output
 * back with json::read. The records come from TestRecords.h, where each type lists its own fields.
 * Exact text is compared only for the small Choice record, and the other tests look for single
 * fields or compare whole records.
 */
#include "platform/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/json/TestRecords.h"

namespace sl::jsontest {
namespace {

TEST(JsonWriter, WritesFieldsInDeclarationOrder) {
    EXPECT_EQ(json::write(Choice{1, "a\"b\\c\n\x01", -3}),
              R"({"choice_id":1,"text":"a\"b\\c\n\u0001","price":-3})");
}

TEST(JsonWriter, WritesEnumsByTheirDeclaredForm) {
    Row row;
    row.mood = Mood::angry;
    row.layer = Layer::front;
    std::string text = json::write(row);
    EXPECT_NE(text.find(R"("mood":"angry")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("side":"right")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("layer":2)"), std::string::npos) << text;
}

TEST(JsonWriter, WhatItWritesReadsBackEqual) {
    NamedRow row;
    row.des_id = -2147483647 - 1;
    // This is 2^53 + 1, which a double cannot hold, so a trip through floating point would give
    // 9007199254740992 and fail the comparison.
    row.stamp = 9007199254740993;
    row.auto_next = false;
    row.speed = 0.1f;
    row.duration = 1.0 / 3.0;
    row.text = "Zoë says \"hi\"\t\u00e9\U0001F600 </script>";
    row.code = "";
    row.mood = Mood::sad;
    row.side = Side::left;
    row.layer = Layer::back;
    row.main_choice = {5, "five", 50};
    row.choices = {{1, "one", 0}, {2, "two", 20}};
    // The default is {9}, so the empty list must be written out and must replace that default on
    // reading.
    row.ids = {};
    row.flags = {false, true};
    row.counts = {{"key with \"quotes\"", 3}, {"", -1}};
    row.name = "named";
    std::string text = json::write(row);
    auto back = json::read<NamedRow>(text);
    ASSERT_TRUE(back.ok()) << back.error() << "\n" << text;
    EXPECT_EQ(*back, row);
}

TEST(JsonWriter, WritesNonFiniteNumbersAsNullWhichReadsAsTheDefault) {
    Row row;
    row.duration = std::nan("");
    row.speed = INFINITY;
    std::string text = json::write(row);
    EXPECT_NE(text.find(R"("speed":null,"duration":null)"), std::string::npos) << text;
    auto back = json::read<Row>(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->duration, Row{}.duration);
}

TEST(JsonWriter, ReplacesBytesThatAreNotUtf8SoTheTextStaysReadable) {
    LogRecorder log;
    // \xC3 lacks its continuation byte, so it alone is replaced and the bracket stays. \xFF counts
    // as one, and the encoded surrogate \xED\xA0\x80 counts as three, which makes four after the
    // bracket.
    Choice choice{1, "ok\xC3(\xFF\xED\xA0\x80 end", 0};
    std::string text = json::write(choice);
    // One message covers the whole string, although five bytes were replaced.
    EXPECT_EQ(log.count("not UTF-8"), 1);
    auto back = json::read<Choice>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->text, "ok\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end");
}

}  // namespace
}  // namespace sl::jsontest
