// Chapter 1 of the demo book played headless from its package, along different choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/play/PlayDirector.h"
#include "e2e/PlaySupport.h"
#include "platform/core/Log.h"

namespace sl::e2e {
namespace {

// Settings for one run of chapter 1. `choices` holds 1-based picks used in the order the choices
// come up: {1, 2, 0} takes the first option at row 80, the second at row 160 and none at row 400.
// A 0 lets a timed choice run out. An empty list is accepted too, as the Portuguese play shows.
// The package must already be built into the build folder.
PlaySettings chapterOne(std::vector<int> choices, const char* package = "book_1.en") {
    PlaySettings s;
    s.package = builtPackage(package);
    s.chapter = 1;
    s.choices = std::move(choices);
    s.playerName = "Ava";
    return s;
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The rows both routes share, in the order they are entered.
const std::vector<int> opening{10, 20, 30, 35, 40, 50, 60, 70, 75, 80};
// The night ends where the player chose to spend it: on the rooftop above the café, or in
// Theo's guest room across town.
const std::vector<int> rooftopEnding{425, 427, 430, 440, 445, 450, 460, 470, 480};
// Both endings meet again at rows 470 and 480, so neither of those tells the routes apart. Rows
// such as 430 and 432 do.
const std::vector<int> guestRoomEnding{426, 428, 432, 442, 446, 452, 462, 470, 480};

// Joins the parts in the order given and keeps duplicates, so the result can be compared with a
// transcript row by row: {10, 20} and {30} give {10, 20, 30}.
std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(Playthrough, TheFirstChoicesLeadThroughLeosSongToTheSleepover) {
    // Option 1 three times: row 80 goes on to 90, row 160 to 170 and row 400 to 410.
    Play play(chapterOne({1, 1, 1}));
    ASSERT_EQ(play.run(), 0) << play.error;
    EXPECT_EQ(play.session->director()->outcome(), PlayDirector::Outcome::endRow);
    // The comparison covers order as well as content, so a row entered twice, skipped or taken too
    // early fails here.
    std::vector<int> expected =
        concat({opening,
                {90,  105, 107, 110, 112, 114, 120, 130, 140, 145, 150, 160, 170,
                 175, 190, 200, 210, 220, 230, 240, 250, 260, 265, 270, 280, 285},
                {300, 310, 320, 330},  // the remembered decision: row 290 jumps here
                {400, 410, 415},
                guestRoomEnding});
    EXPECT_EQ(play.desIDs(), expected);

    auto rows = play.rows();
    // Looks a row up by its id and returns a copy of the first match. The id must be in the
    // transcript, because the search result is dereferenced as it is.
    auto row = [&](int id) {
        return *std::find_if(rows.begin(), rows.end(),
                             [&](const TranscriptRow& r) { return r.desID == id; });
    };
    EXPECT_EQ(row(40).type, "left_dialog");
    EXPECT_EQ(row(40).title, "Ava") << "a left line without a title shows the player's name";
    EXPECT_EQ(row(40).text, "Number fourteen... this has to be it. The Lantern Café.")
        << "markup is stripped";
    EXPECT_EQ(row(130).title, "Maya");
    EXPECT_EQ(row(130).text, "Leo! Be nice. She lives here now.");
    EXPECT_EQ(row(20).type, "aside_dialog");
    EXPECT_EQ(row(10).type, "background_dialog");
    EXPECT_EQ(row(480).type, "chapter_complete_dialog");
    EXPECT_EQ(row(480).title, "Chapter 1") << "the end box names the chapter it closes";
}

TEST(Playthrough, TheSecondChoicesLeadPastTheSongToMayasKeys) {
    // Option 2 three times: row 80 goes on to 100, row 160 to 180 and row 400 to 420. The two
    // routes share the stretch from 105 to 160, then part again.
    Play play(chapterOne({2, 2, 2}));
    ASSERT_EQ(play.run(), 0) << play.error;
    std::vector<int> ids = play.desIDs();
    std::vector<int> expected =
        concat({opening,
                {100, 105, 107, 110, 112, 114, 120, 130, 140, 145, 150, 160, 180,
                 185, 190, 200, 210, 220, 230, 240, 250, 260, 265, 270, 280, 285},
                {350, 360, 370, 380},
                {400, 420, 422},
                rooftopEnding});
    EXPECT_EQ(ids, expected);
    // The full comparison above covers these rows as well; the loop names the row from the other
    // route that slipped in.
    for (int route1Only : {90, 170, 175, 300, 310, 320, 330, 410, 415, 426, 432})
        EXPECT_FALSE(contains(ids, route1Only)) << route1Only;
}

TEST(Playthrough, ATimedChoiceLeftAloneFollowsTheLinesDefaultLink) {
    // The 0 stands for row 400, the third choice on this route, where the play has to wait for the
    // timer instead of picking.
    Play play(chapterOne({1, 2, 0}));
    ASSERT_EQ(play.run(), 0) << play.error;
    std::vector<int> ids = play.desIDs();
    EXPECT_TRUE(contains(ids, 350)) << "choice 2 at row 160 is remembered and row 290 jumps on it";
    // The transcript is in order of entry, so the element after 400 is the row the play went to
    // next. The assertion comes first because the end iterator can't be dereferenced.
    auto at400 = std::find(ids.begin(), ids.end(), 400);
    ASSERT_NE(at400, ids.end());
    EXPECT_EQ(*(at400 + 1), 418)
        << "row 400's timer takes its next_des_id once both choices are gone";
    EXPECT_FALSE(contains(ids, 420)) << "nobody chose, so nobody says \"Good choice.\"";
    EXPECT_TRUE(contains(ids, 421)) << "the keys are still handed over";
    EXPECT_TRUE(contains(ids, 430)) << "the flat is above the café: the rooftop ending";
}

TEST(Playthrough, ThePortugueseChapterPlaysToItsEndRow) {
    // No choices are given, so the test checks where the play ends and not which route it took.
    Play play(chapterOne({}, "book_1.pt"));
    ASSERT_EQ(play.run(), 0) << play.error;
    // back() on an empty vector is undefined, so an empty transcript has to stop the test here.
    ASSERT_FALSE(play.lines.empty());
    EXPECT_EQ(play.rows().back().desID, 480);
    EXPECT_EQ(play.rows().back().type, "chapter_complete_dialog");
    EXPECT_EQ(play.rows().back().title, "Capítulo 1");
}

TEST(Playthrough, ScreenshotsOfFiveRowsShowTheStage) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(STORYLOOM_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    // Narration on the street, the player with a free choice, Leo with shares shown, Theo
    // bursting in, and the timed decision.
    const int rows[] = {20, 80, 160, 240, 400};
    // The listed rows must lie on the route these choices take, or their pictures would never be
    // written. All five do.
    PlaySettings settings = chapterOne({1, 1, 1});
    for (int id : rows) {
        fs::path file = folder / ("chapter1_row_" + std::to_string(id) + ".png");
        // A picture left by an earlier run would satisfy the existence check below even if this
        // play drew nothing.
        fs::remove(file);
        settings.rowScreenshots.push_back({id, file.string()});
    }
    Play play(std::move(settings));
    ASSERT_EQ(play.run(), 0) << play.error;
    for (int id : rows) {
        fs::path file = folder / ("chapter1_row_" + std::to_string(id) + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        std::ifstream in(file, std::ios::binary);
        // A PNG begins with an 8-byte signature, then the IHDR chunk's length and type at 4 bytes
        // each. The width therefore starts at byte 16 and the height at byte 20, and 24 bytes hold
        // both.
        char header[24] = {};
        in.read(header, sizeof header);
        EXPECT_EQ(std::string(header + 1, 3), "PNG");
        // Reads a big-endian 32-bit number: the width bytes 0, 0, 2, 28 give 2 * 256 + 28 = 540.
        auto be32 = [&](int at) {
            auto b = [&](int i) {
                // Plain char may be signed. Without the inner cast, the low byte of 960 (0xC0)
                // could widen to 0xFFFFFFC0 and spoil the sum.
                return static_cast<unsigned>(static_cast<unsigned char>(header[at + i]));
            };
            return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
        };
        EXPECT_EQ(be32(16), 540u);
        EXPECT_EQ(be32(20), 960u);
        EXPECT_GT(fs::file_size(file), 50'000u) << "a drawn stage, not an empty frame";
    }
}

TEST(Playthrough, AChoiceTheRowDoesNotOfferStopsThePlayWithAClearMessage) {
    // The recorder has to exist before the play runs to catch the line logged on the way.
    LogRecorder log;
    Play play(chapterOne({3}));
    EXPECT_EQ(play.run(), 4);
    EXPECT_EQ(log.count("--choices asks for choice 3 at des_id 80, which offers 2"), 1);
}

TEST(Playthrough, AMissingPackageOrChapterIsReportedBeforeAnythingPlays) {
    PlaySettings missing = chapterOne({});
    missing.package = builtPackage("book_404.en");
    Play nowhere(missing);
    // run() returns early when open() fails, so the exit code and `error` both come from opening.
    // A missing package gives 2, a missing chapter 3.
    EXPECT_EQ(nowhere.run(), 2);
    EXPECT_NE(nowhere.error.find("book_404.en"), std::string::npos) << nowhere.error;

    PlaySettings ninth = chapterOne({});
    ninth.chapter = 9;
    Play noChapter(ninth);
    EXPECT_EQ(noChapter.run(), 3);
    EXPECT_NE(noChapter.error.find("has no chapter 9"), std::string::npos) << noChapter.error;
    EXPECT_NE(noChapter.error.find("Chapter 1"), std::string::npos)
        << "it lists the chapters it has";
    EXPECT_TRUE(noChapter.lines.empty());
}

}  // namespace
}  // namespace sl::e2e
