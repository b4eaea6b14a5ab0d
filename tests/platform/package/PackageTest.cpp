/*
 * Runs packages through a round trip of writing, opening and loading, then through ways they can
 * be wrong. Good packages come from writeSample, which uses PackageWriter; hostile ones are zips
 * written entry by entry, often around a manifest from manifestFor. The tests pin down when a
 * fault shows: bad structure, entry names and manifests fail in Package::open, while wrong
 * digests, damaged bytes and unparsable templates leave the package open and fail when that asset
 * is loaded. Errors are matched by a piece of their text, so rewording a message can break a test.
 */
#include <gtest/gtest.h>

#include "platform/package/Package.h"
#include "platform/package/PackageFixtures.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/Sha256.h"
#include "support/FuzzRegressions.h"

namespace sl {
namespace {

using test::bytesOf;

constexpr std::string_view chapter = R"({"book_id":1,"chapter_id":1,"actionList":[]})";
constexpr std::string_view buttonTemplate =
    R"({"name":"choice","image":{"sprite":"btn"},"children":[{"name":"label"}]})";

// The package name inside stays book_1.en whatever the file is called, so files of different names
// can be compared byte for byte. The btn picture goes in before bg_1, an order that later tests
// rely on. The checks are EXPECT because gtest's ASSERT macros need a function returning void.
std::filesystem::path writeSample(const test::TempDir& dir, const std::string& file = "book_1.en") {
    PackageWriter w("book_1.en", 3);
    EXPECT_TRUE(w.add(AssetKind::text, "Chapter 1", "text/Chapter 1.json", bytesOf(chapter)));
    EXPECT_TRUE(w.add(AssetKind::image, "btn", "images/btn.png", test::tinyPng()));
    EXPECT_TRUE(w.add(AssetKind::image, "bg_1", "images/bg_1.png", test::tinyPng()));
    EXPECT_TRUE(w.add(AssetKind::audio, "door", "audio/door.ogg", bytesOf("OggS....")));
    EXPECT_TRUE(
        w.add(AssetKind::nodeTemplate, "choice", "templates/choice.json", bytesOf(buttonTemplate)));
    std::filesystem::path out = dir / file;
    EXPECT_TRUE(w.write(out));
    return out;
}

// Describes one text asset named t. Both arguments are pasted in unescaped, so they must hold no
// quotes or backslashes.
std::string manifestFor(const std::string& path, const std::string& sha) {
    return R"({"name":"p","version":1,"assets":[{"kind":"text","name":"t","path":")" + path +
           R"(","sha256":")" + sha + R"("}]})";
}

TEST(Package, WrittenPackageOpensAndServesEveryKind) {
    test::TempDir dir;
    auto package = Package::open(writeSample(dir));
    ASSERT_TRUE(package) << package.error();
    Package& p = **package;
    EXPECT_EQ(p.name(), "book_1.en");
    EXPECT_EQ(p.version(), 3u);
    // Names come back in the order they were added, not sorted: btn before bg_1.
    EXPECT_EQ(p.names(AssetKind::image), (std::vector<std::string>{"btn", "bg_1"}));
    EXPECT_TRUE(p.contains(AssetKind::text, "Chapter 1"));
    EXPECT_FALSE(p.contains(AssetKind::image, "Chapter 1"));  // names are per kind

    auto text = p.loadText("Chapter 1");
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, chapter);
    auto image = p.loadImageBytes("bg_1");
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, test::tinyPng());
    EXPECT_TRUE(p.loadAudioBytes("door"));

    auto first = p.loadTemplate("choice");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ((*first)->root.name, "choice");
    EXPECT_EQ((*first)->spriteNames, std::vector<std::string>{"btn"});
    // first still holds its document, so an equal address means the second call gave the same
    // object.
    EXPECT_EQ(first->get(), p.loadTemplate("choice")->get());  // parsed once

    auto missing = p.loadText("Chapter 9");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("Chapter 9"), std::string::npos);
    EXPECT_TRUE(p.verifyAll());
}

TEST(Package, SameInputGivesSameBytes) {
    test::TempDir dir;
    // The two packages differ in file name alone, so a timestamp or other changing value in the
    // output would show here.
    EXPECT_EQ(test::readFile(writeSample(dir, "a")), test::readFile(writeSample(dir, "b")));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.part"));
}

TEST(Package, WriterRefusesDuplicatesAndUnsafePaths) {
    PackageWriter w("master", 1);
    ASSERT_TRUE(w.add(AssetKind::image, "x", "images/x.png", test::tinyPng()));
    // The same kind and name under a new path, then a path already taken by another kind: either
    // clash is refused.
    EXPECT_FALSE(w.add(AssetKind::image, "x", "images/y.png", test::tinyPng()));
    EXPECT_FALSE(w.add(AssetKind::text, "y", "images/x.png", bytesOf("{}")));
    EXPECT_TRUE(w.add(AssetKind::text, "x", "text/x.json", bytesOf("{}")));  // other kind
    // These paths climb out, start at the root, use a backslash, name a drive, or take the
    // manifest's own entry.
    for (const char* path : {"../x", "/x", "a\\b", "c:x", "manifest.json"})
        EXPECT_FALSE(w.add(AssetKind::text, path, path, bytesOf("{}"))) << path;
}

TEST(Package, BadFilesAreErrorsNamingTheProblem) {
    test::TempDir dir;
    std::string good = test::readFile(writeSample(dir));
    // This digest fits the {} text stored as t, so in the cases that use it the digest is not what
    // is wrong.
    const std::string okSha = sha256Hex(std::string_view("{}"));
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        const char* expected;
    };
    // The tail cut removes 10 bytes of the zip's end record, which is at least 22 bytes long and
    // is needed to find the entries.
    const Case cases[] = {
        {"missing file", [](auto&) {}, "not a readable package"},
        {"not a zip", [](auto& f) { test::writeFile(f, "hello, I am text"); },
         "not a readable package"},
        {"truncated", [&](auto& f) { test::writeFile(f, good.substr(0, good.size() / 2)); },
         "not a readable package"},
        {"tail cut", [&](auto& f) { test::writeFile(f, good.substr(0, good.size() - 10)); },
         "not a readable package"},
        {"no manifest",
         [](auto& f) {
             test::writeRawZip(f, {{"a.txt", "x"}});
         },
         "no manifest.json"},
        {"dot-dot entry",
         [&](auto& f) {
             // The manifest is sound and does not mention ../evil, so open has to check the names
             // of entries that no asset uses.
             test::writeRawZip(
                 f, {{"manifest.json", manifestFor("t", okSha)}, {"t", "{}"}, {"../evil", "x"}});
         },
         "would leave"},
        {"absolute entry",
         [&](auto& f) {
             test::writeRawZip(
                 f, {{"manifest.json", manifestFor("t", okSha)}, {"t", "{}"}, {"/etc/evil", "x"}});
         },
         "would leave"},
        {"backslash entry",
         [&](auto& f) {
             // A backslash is an ordinary character in a POSIX file name, yet it is refused, as on
             // Windows it separates folders.
             test::writeRawZip(
                 f, {{"manifest.json", manifestFor("t", okSha)}, {"t", "{}"}, {"..\\evil", "x"}});
         },
         "would leave"},
        {"drive entry",
         [&](auto& f) {
             test::writeRawZip(
                 f, {{"manifest.json", manifestFor("t", okSha)}, {"t", "{}"}, {"C:evil", "x"}});
         },
         "would leave"},
        {"manifest path leaves",
         [&](auto& f) {
             // The zip has no ../t entry either; the expected text shows that the unsafe path is
             // reported ahead of the missing entry.
             test::writeRawZip(f, {{"manifest.json", manifestFor("../t", okSha)}});
         },
         "unsafe path"},
        {"manifest names missing entry",
         [&](auto& f) {
             test::writeRawZip(f, {{"manifest.json", manifestFor("t", okSha)}});
         },
         "no such entry"},
        {"manifest not JSON",
         [](auto& f) {
             test::writeRawZip(f, {{"manifest.json", "{oops"}});
         },
         "manifest.json"},
        {"unknown kind",
         [](auto& f) {
             test::writeRawZip(
                 f,
                 {{"manifest.json",
                   R"({"name":"p","assets":[{"kind":"video","name":"v","path":"v","sha256":""}]})"},
                  {"v", ""}});
         },
         "unknown kind"},
        {"bad digest text",
         [](auto& f) {
             test::writeRawZip(f, {{"manifest.json", manifestFor("t", "abc")}, {"t", "{}"}});
         },
         "no valid sha256"},
        {"name not plain",
         [&](auto& f) {
             test::writeRawZip(f, {{"manifest.json", R"({"name":"../p","assets":[]})"}});
         },
         "not a plain name"},
    };
    for (const Case& c : cases) {
        // A file per label keeps the cases apart; the missing file case leaves its path uncreated.
        std::filesystem::path file = dir / (std::string("case-") + c.label);
        c.make(file);
        auto opened = Package::open(file);
        ASSERT_FALSE(opened) << c.label;
        EXPECT_NE(opened.error().find(c.expected), std::string::npos)
            << c.label << ": " << opened.error();
    }
}

TEST(Package, WrongDigestIsAnErrorWhenTheAssetLoads) {
    test::TempDir dir;
    auto file = dir / "p";
    // The digest is well formed but belongs to the text other, so opening succeeds and the
    // mismatch with {} shows once t is read.
    test::writeRawZip(
        file,
        {{"manifest.json", manifestFor("t", sha256Hex(std::string_view("other")))}, {"t", "{}"}});
    auto opened = Package::open(file);
    ASSERT_TRUE(opened) << opened.error();
    auto text = (*opened)->loadText("t");
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().find("damaged"), std::string::npos) << text.error();
    EXPECT_FALSE((*opened)->verifyAll());
}

TEST(Package, DamagedStoredBytesAreAnError) {
    test::TempDir dir;
    auto file = writeSample(dir);
    std::string bytes = test::readFile(file);
    // The stored PNG's IEND marker sits in the zip as is; change one byte of it.
    size_t at = bytes.find("IEND");
    // The search gives the first marker, which belongs to btn, the picture added first. Finding
    // none would mean that pictures are no longer stored uncompressed.
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    // The length stays the same, so the zip's directory and offsets still fit and the package
    // opens.
    test::writeFile(file, bytes);
    auto opened = Package::open(file);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_FALSE((*opened)->loadImageBytes("btn"));
    Status all = (*opened)->verifyAll();
    ASSERT_FALSE(all);
    EXPECT_NE(all.error().find("btn"), std::string::npos) << all.error();
    EXPECT_TRUE((*opened)->loadText("Chapter 1"));  // the rest still loads
}

TEST(Package, OpensFromBytesAsFromAFile) {
    test::TempDir dir;
    const std::string file = test::readFile(writeSample(dir));
    // The second argument stands in for a file name at the start of error messages.
    auto package = Package::open(bytesOf(file), "downloaded book_1.en");
    ASSERT_TRUE(package) << package.error();
    EXPECT_EQ((*package)->name(), "book_1.en");
    EXPECT_TRUE((*package)->file().empty());
    auto text = (*package)->loadText("Chapter 1");
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, chapter);
    EXPECT_TRUE((*package)->verifyAll());

    const std::pair<std::string, const char*> bad[] = {
        {"", "downloaded book_1.en: no manifest.json"},  // libzip takes no bytes as no entries
        {file.substr(0, file.size() / 2), "downloaded book_1.en: not a readable package"},
    };
    for (const auto& [bytes, expected] : bad) {
        auto opened = Package::open(bytesOf(bytes), "downloaded book_1.en");
        ASSERT_FALSE(opened);
        // rfind with position 0 can match at the very start alone, so this is a starts-with check.
        EXPECT_EQ(opened.error().rfind(expected, 0), 0u) << opened.error();
    }
}

// An empty entry reads as a vector whose data() is null; the readers must take it as empty text.
TEST(Package, EmptyManifestAndEmptyTemplateAreErrors) {
    for (bool fromBytes : {false, true}) {
        SCOPED_TRACE(fromBytes ? "from bytes" : "from a file");
        auto open = [&](const char* name) {
            return fromBytes ? Package::open(test::fuzzRegression("package", name), name)
                             : Package::open(test::fuzzRegressionPath("package", name));
        };
        auto noManifest = open("empty-manifest.zip");
        ASSERT_FALSE(noManifest);
        EXPECT_NE(noManifest.error().find("manifest.json: JSON text does not parse"),
                  std::string::npos)
            << noManifest.error();

        // Opening does not parse templates, so the empty entry gets past open and fails in
        // loadTemplate.
        auto emptyTemplate = open("empty-template-entry.zip");
        ASSERT_TRUE(emptyTemplate) << emptyTemplate.error();
        auto doc = (*emptyTemplate)->loadTemplate("t");
        ASSERT_FALSE(doc);
        EXPECT_NE(doc.error().find("template t: not JSON"), std::string::npos) << doc.error();
    }
}

}  // namespace
}  // namespace sl
