/*
 * Feeds a table of node names to parseVariantName and checks which ones read as variants and, for
 * those, the part name and id.
 */
#include "characters/VariantName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace sl {
namespace {

struct NameCase {
    const char* node;
    bool isVariant;
    const char* part;
    int id;
};

class VariantNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(VariantNameTest, ReadsPartAndIdFromTheNameEnding) {
    const NameCase& c = GetParam();
    std::optional<VariantName> parsed = parseVariantName(c.node);
    ASSERT_EQ(parsed.has_value(), c.isVariant) << c.node;
    // Refused names stop here, so the part and id in their rows are never compared.
    if (!parsed) return;
    EXPECT_EQ(parsed->partName, c.part);
    EXPECT_EQ(parsed->id, c.id);
}

// The split falls at the last underscore: face_1_emotion_3 gives face_1_emotion and 3. A leading
// zero is dropped, and three digits are refused.
INSTANTIATE_TEST_SUITE_P(
    Names, VariantNameTest,
    testing::Values(NameCase{"char_bg_2", true, "char_bg", 2},
                    NameCase{"emotion_7", true, "emotion", 7},
                    NameCase{"emotion_07", true, "emotion", 7},
                    NameCase{"emotion_99", true, "emotion", 99},
                    NameCase{"emotion_100", false, "", 0}, NameCase{"emotion_", false, "", 0},
                    NameCase{"emotion", false, "", 0}, NameCase{"emotion7", false, "", 0},
                    NameCase{"face_1_emotion_3", true, "face_1_emotion", 3},
                    NameCase{"body (fading)", false, "", 0}, NameCase{"42", false, "", 0}),
    [](const testing::TestParamInfo<NameCase>& p) {
        // Test names allow only letters, digits and underscores, so "body (fading)" becomes
        // body__fading_.
        std::string name;
        for (const char* c = p.param.node; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace sl
