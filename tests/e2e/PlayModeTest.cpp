// Authoring plays of small chapters made for the case, and of the demo book's rows that move on
// by themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/PlaySupport.h"
#include "platform/core/Log.h"
#include "platform/package/PackageFixtures.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/Sha256.h"
#include "platform/package/TestFiles.h"
#include "tools/pack/Packer.h"
#include "tools/strings/StringTable.h"

namespace sl::e2e {
namespace {

namespace fs = std::filesystem;

// Plays small chapters packed on the spot, or a built book, and checks the rows entered, the exit
// code, the error text and the log. packChapter and settingsFor prepare a play; run takes it to
// its end, while opening the session and running a number of frames stops it part of the way.
// Packages and player data go into a temporary folder made for each test. One Play has to be gone
// before the next can open, so tests with several plays depend on when each is destroyed.
fs::path packChapter(const test::TempDir& dir, const std::string& chapter) {
    PackageWriter w("book_9.en", 1);
    EXPECT_TRUE(w.add(AssetKind::text, "Chapter 1", "text/Chapter 1.json", test::bytesOf(chapter)));
    fs::path file = dir / "book_9.en";
    EXPECT_TRUE(w.write(file));
    return file;
}

PlaySettings settingsFor(const fs::path& package, std::vector<int> choices = {}) {
    PlaySettings s;
    s.package = package.string();
    s.chapter = 1;
    s.choices = std::move(choices);
    s.playerName = "Ava";
    return s;
}

TEST(PlayMode, TheTranscriptListsARowEachTimeAChoiceLeadsBackToIt) {
    test::TempDir dir;
    fs::path package = packChapter(dir, R"({"book_id": 9, "chapter_id": 1, "actionList": [
        {"des_id": 1, "action": {"dialog": [{"type_id": 1, "title": "Leo", "content": "Again?",
            "text_choice": [{"choice_id": 1, "choice_next_desc_id": 1, "choice_content": "Again"},
                            {"choice_id": 2, "choice_next_desc_id": 9, "choice_content": "Done"}]}]}},
        {"des_id": 9, "action": {"dialog": [{"type_id": 8, "title": "", "content": "The end."}]}}]})");
    // Choice 1 leads from row 1 back to row 1 and choice 2 leads to row 9. With 1, 1, 2 the play
    // goes round twice and then leaves, so row 1 is listed three times.
    Play play(settingsFor(package, {1, 1, 2}));
    ASSERT_EQ(play.run(), 0) << play.error;
    EXPECT_EQ(play.desIDs(), (std::vector<int>{1, 1, 1, 9}));
}

// The rows a play enters in its first `frames` frames (one engine at a time).
std::vector<int> rowsEntered(const PlaySettings& settings, const fs::path& data, int frames) {
    // Local to the call, so it is destroyed on return and the next call can open a play of its
    // own.
    Play play(settings, data);
    EXPECT_TRUE(play.session->open()) << play.error;
    play.session->run(frames);  // stopped part-way, as a closed page is
    return play.desIDs();
}

TEST(PlayMode, KeepingThePlaceResumesALaterPlayAtTheRowReached) {
    test::TempDir dir;
    PlaySettings settings = settingsFor(builtPackage("book_1.en"));
    settings.keepPlace = true;
    std::vector<int> first = rowsEntered(settings, dir / "kept", 1500);
    // Resuming can be told from starting over only if the first play got beyond its first row;
    // otherwise front and back would be the same.
    ASSERT_GT(first.size(), 3u);
    // Only the first row is compared, so a few frames are enough.
    std::vector<int> again = rowsEntered(settings, dir / "kept", 60);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front(), first.back());

    settings.keepPlace = false;  // then a later play in the same folder starts over
    // Uses a folder of its own, so the place kept by the plays above has no influence.
    std::vector<int> fresh = rowsEntered(settings, dir / "not-kept", 1500);
    std::vector<int> after = rowsEntered(settings, dir / "not-kept", 60);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), fresh.front());
}

TEST(PlayMode, RowScreenshotsOfFadingRowsAreTakenAndMissingOnesReported) {
    test::TempDir dir;
    LogRecorder log;
    PlaySettings settings;
    settings.package = builtPackage("book_1.en");
    settings.choices = {1, 1, 1};  // des_id 90, not 100
    // The choices lead through 105 and 107 and pass by 100, while 9999 is not in the book at all.
    // That gives two pictures and two reports.
    for (int id : {105, 107, 100, 9999})
        settings.rowScreenshots.push_back({id, (dir / (std::to_string(id) + ".png")).string()});
    Play play(std::move(settings));
    ASSERT_EQ(play.run(), 0) << play.error;
    EXPECT_TRUE(fs::exists(dir / "105.png"));
    EXPECT_TRUE(fs::exists(dir / "107.png"));
    EXPECT_EQ(log.count("screenshot of des_id 100 never taken"), 1);
    EXPECT_EQ(log.count("screenshot of des_id 9999 never taken"), 1);
    // Both 100 and 9999 are reported as never taken, but this reason fits only 9999: row 100
    // exists and was merely not visited. Hence the count of 1.
    EXPECT_EQ(log.count("no row carries that des_id"), 1);
}

TEST(PlayMode, AChapterWhoseDigestDoesNotMatchSaysSo) {
    test::TempDir dir;
    fs::path file = dir / "book_9.en";
    std::string chapter = R"({"actionList": []})";
    // The manifest carries the digest of the text "other", while the entry "c" holds the chapter.
    // The chapter is therefore found, but its content does not match.
    test::writeRawZip(
        file, {{"manifest.json",
                R"({"name":"book_9.en","version":1,"assets":[{"kind":"text","name":"Chapter 1",)"
                R"("path":"c","sha256":")" + sha256Hex(std::string_view("other")) + R"("}]})"},
               {"c", chapter}});
    Play play(settingsFor(file));
    EXPECT_EQ(play.run(), 3);
    EXPECT_NE(play.error.find("Chapter 1 of book_9.en cannot be read"), std::string::npos)
        << play.error;
    // A chapter that is present but damaged must not be reported as one the package lacks.
    EXPECT_EQ(play.error.find("has no chapter"), std::string::npos) << play.error;
}

// Pseudo-localized text, a third longer and accented, shows in screenshots where bubbles and
// buttons would overflow.
TEST(PlayMode, APseudoLocalizedChapterPlaysAndShowsItsLongerText) {
    test::TempDir dir;
    // Works on a copy, because the import adds the new language inside the book's folder and the
    // source tree must stay as it is.
    fs::copy(fs::path(STORYLOOM_SOURCE_DIR) / "books/book_1", dir / "book_1",
             fs::copy_options::recursive);
    Diagnostics found;
    tools::importStrings({dir / "book_1", "en", "qps", true}, "", "", found);
    ASSERT_FALSE(hasErrors(found));
    tools::SilentProgress quiet;
    // Packs the qps folder that the import has just made; the play below opens the result.
    tools::PackReport packed = tools::pack({dir / "book_1/qps", dir / "book_1.qps", {}}, quiet);
    ASSERT_TRUE(packed.written);

    fs::path folder = fs::path(STORYLOOM_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    PlaySettings settings = settingsFor(dir / "book_1.qps", {1, 1, 1});
    for (int id : {80, 160})
        settings.rowScreenshots.push_back(
            {id, (folder / ("pseudo_row_" + std::to_string(id) + ".png")).string()});
    Play play(std::move(settings));
    ASSERT_EQ(play.run(), 0) << play.error;
    // Index 1 is the second row entered. The bracket and the accents show that the text comes from
    // the converted strings and not from the English ones.
    EXPECT_EQ(play.rows()[1].text.rfind("[Ţĥé ŕáíñ", 0), 0u) << play.rows()[1].text;
    EXPECT_TRUE(fs::exists(folder / "pseudo_row_160.png"));
}

// The story interpreter is one per process: a play opened while another engine's play is alive
// is refused with its reason and its scene goes quietly; the first plays on, and once it is
// gone a new play starts from the chapter's first row.
TEST(PlayMode, APlayOpenedWhileAnotherEnginesPlayIsAliveIsRefusedAndTheFirstPlaysOn) {
    test::TempDir dir;
    PlaySettings settings = settingsFor(builtPackage("book_1.en"));
    // Held by a pointer so that it can be ended in the middle of the test, before the third play
    // opens.
    auto first = std::make_unique<Play>(settings, dir / "first");
    ASSERT_TRUE(first->session->open()) << first->error;
    first->session->run(120);
    const std::size_t before = first->lines.size();
    ASSERT_GT(before, 0u);
    {
        Play second(settings, dir / "second");
        EXPECT_EQ(second.run(), 8);
        EXPECT_NE(second.error.find("another play"), std::string::npos) << second.error;
        // Runs the refused play's engine a little further, since its scene could otherwise still
        // add a line after the refusal.
        second.engine.runFrames(30);
        EXPECT_TRUE(second.lines.empty());
    }
    // The refused play has been destroyed by now, and that must not have stopped this one: it has
    // to add lines to those counted before.
    first->session->run(600);
    EXPECT_GT(first->lines.size(), before);
    first.reset();

    // A separate folder keeps data of the first play from deciding where this one starts, which
    // has to be row 10.
    Play third(settings, dir / "third");
    ASSERT_TRUE(third.session->open()) << third.error;
    third.session->run(120);
    ASSERT_FALSE(third.lines.empty());
    EXPECT_EQ(third.desIDs().front(), 10);
}

}  // namespace
}  // namespace sl::e2e
