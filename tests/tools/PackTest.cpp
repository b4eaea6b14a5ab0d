/*
 * Packs small book folders written to a temporary directory and checks the package that results,
 * the problems reported and the dependency file. BookFolder lays out the sources. A test may add
 * files of its own, must write the listing with listing(), and then calls run(), which hands the
 * paths to pack. The tests that need no such book call pack directly, and the pattern test calls
 * globMatch without touching the disk. Error texts are looked up as substrings, so wording outside
 * the quoted part may change freely.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/package/Package.h"
#include "platform/package/TestFiles.h"
#include "tools/source/PackageSource.h"
#include "tools/pack/Packer.h"

namespace sl::tools {
namespace {

using test::writeFile;

std::string pngText() {
    // Both iterators must come from one object, hence the local: two calls to tinyPng() in the
    // return would pair the ends of different containers.
    auto png = test::tinyPng();
    return {png.begin(), png.end()};
}

// A book folder as authors keep it: art shared beside the language folders.
struct BookFolder {
    // Must stay the first member: en and out are built from it, and members are initialised in the
    // order they are declared.
    test::TempDir dir;
    std::filesystem::path en = dir / "book_9/en";
    std::filesystem::path out = dir / "out/book_9.en";

    BookFolder() {
        std::filesystem::create_directories(out.parent_path());
        writeFile(en / "Chapter 1.json", R"({"book_id": 9, "chapter_id": 1, "actionList": []})");
        writeFile(en / "Chapter 2.json", R"({"book_id": 9, "chapter_id": 2, "actionList": []})");
        writeFile(dir / "book_9/images/bg/bg_1.png", pngText());
        writeFile(dir / "book_9/images/char_1/char_1_body.png", pngText());
        // The sprite is the stem of the char_1_body.png written above, so this template names a
        // picture the book has.
        writeFile(
            dir / "book_9/templates/char_1.json",
            R"({"name": "char_1", "children": [{"name": "body", "image": {"sprite": "char_1_body"}}]})");
        // Not playable audio, just the four bytes that start an Ogg page and some filler; the
        // first test packs and loads it all the same.
        writeFile(dir / "book_9/sounds/knock.ogg", "OggS and the rest");
    }
    void listing(const std::string& assets) {
        writeFile(en / "package.json",
                  R"({"name": "book_9.en", "version": 4, "assets": [)" + assets + "]}");
    }
    PackReport run() {
        SilentProgress quiet;
        return pack({en, out, dir / "out/book_9.en.d"}, quiet);
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(Pack, BuildsAPackageFromPatternsAndSingleFiles) {
    BookFolder book;
    // Patterns are relative to the folder of the listing, so "../" reaches the art shared by the
    // languages. "*.json" also matches package.json itself, which must not be counted: 2 texts, 2
    // images, 1 template and 1 sound make 6.
    book.listing(R"(
        {"kind": "text", "files": "*.json"},
        {"kind": "image", "files": "../images/**/*.png"},
        {"kind": "template", "files": "../templates/*.json"},
        {"kind": "audio", "name": "door_knock", "file": "../sounds/knock.ogg"})");
    PackReport report = book.run();
    ASSERT_TRUE(report.written) << joined(report.errors);
    EXPECT_EQ(report.assetCount, 6u);  // the listing itself is never an asset

    auto package = Package::open(book.out);
    ASSERT_TRUE(package) << package.error();
    EXPECT_EQ((*package)->name(), "book_9.en");
    EXPECT_EQ((*package)->version(), 4u);
    EXPECT_EQ((*package)->names(AssetKind::text),
              (std::vector<std::string>{"Chapter 1", "Chapter 2"}));
    // A pattern names each asset by its file stem, without folder or extension:
    // images/char_1/char_1_body.png becomes char_1_body. The sound instead has the name its entry
    // gives.
    EXPECT_EQ((*package)->names(AssetKind::image),
              (std::vector<std::string>{"bg_1", "char_1_body"}));
    EXPECT_TRUE((*package)->loadTemplate("char_1"));
    EXPECT_TRUE((*package)->loadAudioBytes("door_knock"));
    EXPECT_TRUE((*package)->verifyAll());

    // The dependency file uses make syntax, where a space in a path needs a backslash; without it
    // "Chapter 1.json" would read as two files.
    std::string deps = test::readFile(book.dir / "out/book_9.en.d");
    EXPECT_NE(deps.find("Chapter\\ 1.json"), std::string::npos) << deps;
    EXPECT_NE(deps.find("knock.ogg"), std::string::npos);
}

TEST(Pack, ReportsEveryProblemAtOnceAndWritesNothing) {
    BookFolder book;
    writeFile(book.en / "Chapter 3.json",
              "{\n  \"book_id\": 9,\n  \"actionList\": [\n    {\"des_id\": }\n  ]\n}");
    writeFile(book.dir / "book_9/images/bg/bg_broken.png", pngText().substr(0, 40));
    // Same stem as images/bg/bg_1.png in another folder: both would be the image "bg_1", which
    // makes a duplicate.
    writeFile(book.dir / "book_9/images/other/bg_1.png", pngText());
    writeFile(book.dir / "book_9/templates/button.json",
              R"({"name": "b", "image": {"sprite": "btn_missing"}})");
    writeFile(book.dir / "book_9/templates/typo.json", R"({"name": "t", "chidren": []})");
    book.listing(R"(
        {"kind": "text", "files": "Chapter *.json"},
        {"kind": "image", "files": "../images/**/*.png"},
        {"kind": "template", "files": "../templates/*.json"},
        {"kind": "image", "name": "cover", "file": "../images/cover.png"},
        {"kind": "video", "file": "x.mp4"},
        {"kind": "text", "name": "Chapter 1", "file": "Chapter 2.json"})");
    PackReport report = book.run();
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(std::filesystem::exists(book.out));
    const std::string all = joined(report.errors);
    const char* expected[] = {
        "package.json:5:9: missing asset: image \"cover\": no file",
        "package.json:6:9: unknown asset kind \"video\"",
        "package.json:7:9: duplicate asset: text \"Chapter 1\" from",
        "package.json:3:9: duplicate asset: image \"bg_1\" from",
        "Chapter 3.json:4:16: invalid JSON:",
        "bg_broken.png: unreadable image: the PNG is cut short",
        "typo.json: invalid template: template typo: chidren: unknown key",
    };
    for (const char* e : expected)
        EXPECT_NE(all.find(e), std::string::npos) << "missing: " << e << "\n" << all;
    // The exact count catches extra errors that the substring checks above would let through, such
    // as a second report of the same problem.
    EXPECT_EQ(report.errors.size(), std::size(expected)) << all;
    // What the templates name is checked by lint, which pack runs.
    ASSERT_FALSE(report.lint.empty());
    EXPECT_NE(report.lint.back().text().find(
                  "button.json: error: missing asset: the template names the picture "
                  "\"btn_missing\""),
              std::string::npos)
        << report.lint.back().text();
}

TEST(Pack, ListingMistakesNameTheListing) {
    const std::pair<std::string, const char*> cases[] = {
        {"{\n  \"name\": \"x\",\n  \"assets\": [\n    {\"kind\": \"text\" \"file\": \"a\"}\n  ]\n}",
         "package.json:4:21: invalid JSON"},
        {R"({"assets": []})", "needs a \"name\""},
        {R"({"name": "x"})", "needs an \"assets\" list"},
        {R"({"name": "x", "version": -1, "assets": []})", "\"version\" must be a whole number"},
        {R"({"name": "x", "assets": [{"kind": "text", "file": "a", "files": "*"}]})",
         "either \"file\" or \"files\""},
        {R"({"name": "x", "assets": [{"kind": "text", "flie": "a"}]})", "unknown key \"flie\""},
        {R"({"name": "x", "assets": [3]})", "must be an object"},
        {R"({"name": "../x", "assets": []})", "not a plain name"},
    };
    for (const auto& [text, expected] : cases) {
        test::TempDir dir;
        writeFile(dir / "package.json", text);
        SilentProgress quiet;
        // The empty third path asks for no dependency file.
        PackReport report = pack({dir.path(), dir / "out", {}}, quiet);
        EXPECT_FALSE(report.written) << text;
        EXPECT_NE(joined(report.errors).find(expected), std::string::npos) << joined(report.errors);
    }
}

TEST(Pack, PatternsMatchFoldersAsWritten) {
    struct Case {
        const char* pattern;
        const char* path;
        bool match;
    };
    const Case cases[] = {
        {"*.png", "bg_1.png", true},
        {"*.png", "bg/bg_1.png", false},
        {"**/*.png", "bg_1.png", true},
        {"**/*.png", "a/b/c.png", true},
        {"Chapter *.json", "Chapter 12.json", true},
        {"Chapter ?.json", "Chapter 12.json", false},
        {"bg/*", "bg/x", true},
        {"bg/*", "bgx/y", false},
        {"a/**/b.txt", "a/b.txt", true},
        {"a/**/b.txt", "a/x/y/b.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(globMatch(c.pattern, c.path), c.match) << c.pattern << " ~ " << c.path;
}

TEST(Pack, DemoSourcesPack) {
    // The packages of the repository's books, as the build makes them.
    for (const char* source : {"books/master", "books/book_1/en", "books/book_1/pt"}) {
        // A new directory for each source keeps the output of one book from being seen by the
        // next.
        test::TempDir dir;
        SilentProgress quiet;
        PackReport report =
            pack({std::filesystem::path(STORYLOOM_SOURCE_DIR) / source, dir / "p", {}}, quiet);
        EXPECT_TRUE(report.written) << source << "\n" << joined(report.errors);
    }
}

}  // namespace
}  // namespace sl::tools
