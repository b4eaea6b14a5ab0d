/*
 * Checks that built-in resources are found by their path below a root folder, given without the
 * extension. Each test but the last builds a temporary folder, points a BuiltInResources at it and
 * loads through it. The last one looks at the shared instance, whose root is the assets folder of
 * the source tree.
 */
#include <gtest/gtest.h>

#include "platform/package/BuiltInResources.h"
#include "platform/package/TestFiles.h"

namespace sl {
namespace {

TEST(BuiltInResources, FindsNamesWithoutExtensions) {
    test::TempDir dir;
    test::writeFile(dir / "Language/language_en.json", R"({"items":[]})");
    test::writeFile(dir / "Language/names_female_en.txt", "Ana\nMia\n");
    const std::vector<std::uint8_t> png = test::tinyPng();
    test::writeFile(dir / "UI/frame.png", std::string(png.begin(), png.end()));
    test::writeFile(dir / "Templates/toast.json", R"({"name":"toast"})");
    BuiltInResources r(dir.path());
    // The same call finds a .json file here and a .txt file on the next line.
    EXPECT_EQ(*r.loadText("Language/language_en"), R"({"items":[]})");
    EXPECT_EQ(*r.loadText("Language/names_female_en"), "Ana\nMia\n");
    EXPECT_TRUE(r.containsText("Language/language_en"));
    EXPECT_EQ(*r.loadImageBytes("UI/frame"), test::tinyPng());
    EXPECT_EQ((*r.loadTemplate("Templates/toast"))->root.name, "toast");
    EXPECT_FALSE(r.loadText("Language/language_xx"));
}

TEST(BuiltInResources, RefusesNamesOutsideTheRoot) {
    test::TempDir dir;
    test::writeFile(dir / "inside/a.txt", "x");
    // This file exists, so "../secret" is refused for where it points and not because nothing is
    // there.
    test::writeFile(dir / "secret.txt", "s");
    BuiltInResources r(dir / "inside");
    EXPECT_TRUE(r.loadText("a"));
    EXPECT_FALSE(r.loadText("../secret"));
    EXPECT_FALSE(r.loadText((dir / "secret.txt").string()));
}

TEST(BuiltInResources, SharedOneReadsTheAppAssets) {
    EXPECT_EQ(BuiltInResources::shared().root(),
              std::filesystem::path(STORYLOOM_SOURCE_DIR) / "assets");
}

}  // namespace
}  // namespace sl
