/*
 * Checks the two helpers around log text. A table of inputs and exact outputs drives redactTokens
 * over query strings, JSON and plain prose. A second test checks that a recorder takes in
 * formatted messages, with their level, while it is in scope.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace sl {
namespace {

struct RedactCase {
    const char* input;
    const char* expected;
};

class RedactTokens : public testing::TestWithParam<RedactCase> {};

TEST_P(RedactTokens, RemovesEveryTokenValue) {
    EXPECT_EQ(redactTokens(GetParam().input), GetParam().expected);
}

// In these cases a value is masked when it follows = or a JSON colon. An empty value, as in
// token=&a=1, and the plain word tokens come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Forms, RedactTokens,
    testing::Values(RedactCase{"token=abc123&user_id=7", "token=***&user_id=7"},
                    RedactCase{"user_id=7&token=abc", "user_id=7&token=***"},
                    RedactCase{R"({"token":"abc","gem":3})", R"({"token":"***","gem":3})"},
                    RedactCase{R"({"token" : "abc"})", R"({"token" : "***"})"},
                    RedactCase{"token=&a=1", "token=&a=1"},
                    RedactCase{"no secrets here", "no secrets here"},
                    RedactCase{"tokens are words", "tokens are words"},
                    RedactCase{"a token=x b token=y", "a token=*** b token=***"}));

TEST(LogRecorder, SeesMessagesWhileAlive) {
    {
        LogRecorder rec;
        logWarning("Character not found! {}", "char_9");
        EXPECT_EQ(rec.count("Character not found! char_9"), 1);
        EXPECT_EQ(rec.entries().front().level, LogLevel::warning);
    }
    // One entry, not two: nothing logged in the first recorder's scope carries over.
    LogRecorder later;
    logInfo("after");
    EXPECT_EQ(later.entries().size(), 1u);
}

}  // namespace
}  // namespace sl
