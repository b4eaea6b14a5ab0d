/*
 * Reads chapter scripts from the source tree and parses them, marking the test as failed when a
 * file is missing or does not parse.
 */
#pragma once
// Chapter-script fixtures of the story tests (tests/story/fixtures/*.json).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "story/ChapterScript.h"

namespace sl::storytest {

inline std::string fixturePath(const std::string& name) {
    return std::string(STORYLOOM_SOURCE_DIR) + "/tests/story/fixtures/" + name;
}

inline std::string readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script that does not parse yields an empty one, so the test runs on. error() is evaluated only
// when the expectation fails.
inline ChapterScript loadFixture(const std::string& name) {
    Result<ChapterScript> script = ChapterScript::parse(readFixture(name), name);
    EXPECT_TRUE(script) << script.error();
    return script ? std::move(*script) : ChapterScript{};
}

}  // namespace sl::storytest
