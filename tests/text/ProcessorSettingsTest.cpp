/*
 * Checks where the text processors get their tag words and speeds: from the settings asset when
 * the engine supplies the library, from built-in defaults when it is constructed directly, and
 * from JSON laid over those defaults.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl {
namespace {

TEST(ProcessorSettings, TheAssetFileNamesTheAgreedWords) {
    Engine engine{Clock::fixedStep()};
    // Recording starts before the library is first asked for, so messages from loading its
    // settings are caught.
    LogRecorder log;
    auto& library = engine.service<TextProcessorLibrary>();
    EXPECT_EQ(log.count("Text processors"), 0);
    EXPECT_EQ(library.rollout()->RespondingTag, "type");
    EXPECT_EQ(library.delay()->RespondingTag, "delay");
    EXPECT_EQ(library.deletedText()->RespondingTag, "erase");
    EXPECT_EQ(library.dummy()->RespondingTag, "instant");
    EXPECT_EQ(library.delay()->defaultTime, 1);
    EXPECT_EQ(library.storyDefault(), library.rollout());
}

// Both loaders report failure by returning false, and the processor stays the same object.
TEST(ProcessorSettings, BrokenTextChangesNothing) {
    TextProcessorLibrary library;
    auto before = library.rollout();
    EXPECT_FALSE(library.loadJson("{ not json"));
    EXPECT_FALSE(library.loadFile("/nonexistent/text_processors.json"));
    EXPECT_EQ(library.rollout(), before);
}

TEST(ProcessorSettings, WordsAndSpeedsComeFromTheSettings) {
    TextProcessorLibrary library;
    // An empty storyTextDefault is a valid setting meaning no processor, so storyDefault() is
    // null.
    ASSERT_TRUE(library.loadJson(R"({"typewriter": {"tag": "roll", "defaultSpeed": 12},
                                     "storyTextDefault": ""})"));
    EXPECT_EQ(library.rollout()->RespondingTag, "roll");
    EXPECT_EQ(library.rollout()->defaultSpeed, 12);
    EXPECT_EQ(library.delay()->RespondingTag, "delay");  // missing keys keep their defaults
    EXPECT_EQ(library.storyDefault(), nullptr);          // untagged text then appears at once
}

}  // namespace
}  // namespace sl
