/*
 * Checks that reading and writing UTC times agree on one text form, and that text which is no
 * valid date gives no value.
 */
#include <gtest/gtest.h>

#include "state/UtcTime.h"

namespace sl {
namespace {

TEST(UtcTime, ReadsTheServersFormAndWritesItBack) {
    auto t = parseUtcTime("2025-06-15T15:06:40Z");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->time_since_epoch().count(), 1750000000);
    EXPECT_EQ(formatUtcTime(*t), "2025-06-15T15:06:40Z");
    // Reading also takes a blank for the T and does without the Z.
    EXPECT_EQ(parseUtcTime("2025-06-15 15:06:40"), t);
    EXPECT_EQ(formatUtcTime(earliestUtcTime()), "0001-01-01T00:00:00Z");
}

TEST(UtcTime, RefusesWhatIsNotADate) {
    for (const char* text : {"", "soon", "2025-02-30T00:00:00Z", "2025-06-15T24:00:00Z",
                             "2025-06-15T15:06", "2025-06-15X15:06:40", "+025-06-15T15:06:40"})
        EXPECT_FALSE(parseUtcTime(text)) << text;
}

}  // namespace
}  // namespace sl
