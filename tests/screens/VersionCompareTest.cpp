// The start-up's version check.
#include <gtest/gtest.h>

#include "screens/splash/VersionCompare.h"

namespace sl {
namespace {

TEST(VersionCompare, ComparesTheFirstThreePartsAsNumbers) {
    struct Case {
        const char* store;
        const char* app;
        bool upgrade;
    };
    const Case cases[] = {
        {"1.10.0", "1.9.9", true},   // numbers, not text
        {"1.9.9", "1.10.0", false},
        {"1.2.3", "1.2.3", false},
        {"2.0.0", "1.99.99", true},
        {"1.2.4", "1.2.3", true},
        {"1.3.0", "1.2.9", true},
        {"1.2.3.9", "1.2.3", false},  // a fourth part plays no part
        {"1.3", "1.2.9", true},       // a missing part is 0
        {"1.2", "1.2.0", false},
        {"1.2.3", "1.2", true},
        {"1.2.3-beta", "1.2.2", true},  // a part is read up to its first non-digit
        {"", "1.0.0", false},           // no number at all asks for nothing
        {"latest", "1.0.0", false},
        {"1.0.1", "", true},
        {"99999999999999999999.0.0", "1.0.0", true},  // huge parts do not wrap round
    };
    for (const Case& c : cases)
        EXPECT_EQ(storeVersionIsNewer(c.store, c.app), c.upgrade) << c.store << " vs " << c.app;
}

}  // namespace
}  // namespace sl
