/*
 * Checks two yes-or-no rules for names with tables of examples: which paths may appear inside a
 * package and which names a package may have.
 */
#include <gtest/gtest.h>

#include "platform/package/EntryPath.h"

namespace sl {
namespace {

TEST(EntryPath, RefusesPathsThatLeaveThePackage) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Dots inside a segment are fine, as in "c..d", but a segment that is just "." or ".." is
    // refused. So are empty segments, backslashes, drive prefixes and line breaks.
    const Case cases[] = {
        {"text/Chapter 1.json", true},
        {"images/bg_1.png", true},
        {"manifest.json", true},
        {"a.b/c..d", true},
        {"", false},
        {"/etc/passwd", false},
        {"../evil", false},
        {"text/../../evil", false},
        {"text/..", false},
        {"./x", false},
        {"a//b", false},
        {"a/", false},
        {"a\\b", false},
        {"..\\evil", false},
        {"C:evil", false},
        {"c:/windows", false},
        {"a\nb", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSafeEntryPath(c.path), c.safe) << '"' << c.path << '"';
}

TEST(EntryPath, PlainPackageNames) {
    struct Case {
        const char* name;
        bool plain;
    };
    // Stricter than entry paths: slashes, spaces and percent signs are out, and so is "a..b",
    // although "a.b/c..d" passes above.
    const Case cases[] = {
        {"master", true},  {"book_1.en", true}, {"book-2.pt", true}, {"", false},
        {"..", false},     {".hidden", false},  {"a/b", false},      {"/master", false},
        {"a..b", false},   {"a\\b", false},     {"c:x", false},      {"book 1", false},
        {"%2e%2e", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlainPackageName(c.name), c.plain) << '"' << c.name << '"';
}

}  // namespace
}  // namespace sl
