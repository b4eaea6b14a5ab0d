// Chapters 2 and 3 of the demo book played headless from their packages along two routes
// each: fresh, and carrying the decisions of the chapters before in one player's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "e2e/PlaySupport.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl::e2e {
namespace {

namespace fs = std::filesystem;

// Plays whole chapters through Play and compares the rows visited, their text and the values left
// in GamePlayerStore with a fixed expectation for each route. A route is a list of choices, built
// into settings here and consumed in the order the chapter asks. Plays given the same SharedData
// folder run one after another, so a later chapter branches on what an earlier one stored; a Play
// given no folder starts without those decisions. Checks on rows or stored values come after run()
// has returned 0.
PlaySettings chapter(int number, std::vector<int> choices, const char* package = "book_1.en") {
    PlaySettings s;
    s.package = builtPackage(package);
    s.chapter = number;
    s.choices = std::move(choices);
    s.playerName = "Ava";
    return s;
}

// One folder per test process, handed to successive Plays so that decisions survive from chapter
// to chapter. It must outlive each Play that uses it, so tests declare it first.
class SharedData {
  public:
    SharedData()
        : path_(fs::temp_directory_path() / ("storyloom-lantern-" + std::to_string(::getpid()))) {
        // A folder left by an earlier process with the same id would bring old decisions into the
        // route, so it is emptied before use.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~SharedData() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test run.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Keyed by desID, so if a row is visited twice the later visit wins. Indexing a row that was not
// visited yields a default TranscriptRow, so the comparison fails instead of crashing.
std::map<int, TranscriptRow> byRow(const Play& play) {
    std::map<int, TranscriptRow> rows;
    for (const TranscriptRow& row : play.rows()) rows[row.desID] = row;
    return rows;
}

std::string stored(std::string_view key, int chapterID) {
    return GamePlayerStore::loadPlayerData(key, 1, chapterID);
}

TEST(LanternStreet, ChapterTwoFreshDressesUpNamesThePlayerAndFindsTheSheetMusic) {
    // The paid outfit, the black bob, "Yes!" to Theo, the bench in the park.
    Play play(chapter(2, {3, 2, 1, 2}));
    ASSERT_EQ(play.run(), 0) << play.error;
    // Rows 30 and 120 are listed because nothing stored makes them jump: 30 runs on to 60 and 120
    // to 350. The third choice, 1, leads from 440 to 450, and the fourth, 2, from 510 to 530.
    std::vector<int> expected{10,  20,  30,  60,  65,  70,  75,  78,  80,  85,  90,  95,
                              100, 110, 120, 350, 360, 370, 400, 410, 420, 430, 440, 450,
                              470, 480, 490, 495, 500, 510, 530, 535, 550, 560};
    EXPECT_EQ(play.desIDs(), expected)
        << "without chapter 1's decisions the night was spent in the flat and Leo's song missed";
    auto rows = byRow(play);
    EXPECT_EQ(rows[100].text, "Ava. I like it. It sounds like someone who stays.")
        << "the name typed at row 95 is spoken";
    EXPECT_EQ(rows[420].type, "IM_left_dialog");
    EXPECT_EQ(rows[420].title, "Ava") << "the player's own chat rows carry the stored name";
    EXPECT_EQ(rows[410].title, "Theo");
    EXPECT_EQ(rows[510].type, "interactive_dialog");
    EXPECT_EQ(rows[560].type, "chapter_complete_dialog");
    // The first two choices, 3 and 2, come back as outfit_3 and hair_2.
    EXPECT_EQ(stored(PlayerDataKeys::CHOOSE_CHAR_OUTFIT_KEY, 2), "outfit_3");
    EXPECT_EQ(stored(PlayerDataKeys::CHOOSE_CHAR_HAIR_KEY, 2), "hair_2");
    EXPECT_EQ(stored(PlayerDataKeys::GET_PLAYER_NAME_KEY, 2), "Ava");
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData("book1_ch2_found_sheet", ""), "70");
    EXPECT_EQ(stored("book1_ch2_bookshop", 2), "yes");
}

TEST(LanternStreet, ChaptersOneToThreeCarryTheirDecisions) {
    SharedData data;
    {
        // Leo's song heard, the night at Theo's.
        Play one(chapter(1, {1, 1, 1}), data.path());
        ASSERT_EQ(one.run(), 0) << one.error;
    }
    {
        // The first outfit and hair, "Can I think about it?", the big tree.
        Play two(chapter(2, {1, 1, 2, 1}), data.path());
        ASSERT_EQ(two.run(), 0) << two.error;
        std::vector<int> ids = two.desIDs();
        // Rows 30 and 120 jump on the stored decisions within the frame they are entered.
        std::vector<int> expected{10,  20,  40,  45,  70,  75,  78,  80,  85,  90,  95,
                                  100, 110, 300, 310, 320, 400, 410, 420, 430, 440, 460,
                                  470, 480, 490, 495, 500, 510, 520, 550, 560};
        EXPECT_EQ(ids, expected) << "the morning at Theo's, and Leo's new verse";
        EXPECT_EQ(byRow(two)[300].text, "You came back. I... wrote another verse last night.");
    }
    {
        // The latte, then clapping.
        Play three(chapter(3, {1, 1}), data.path());
        ASSERT_EQ(three.run(), 0) << three.error;
        std::vector<int> ids = three.desIDs();
        // Chapter 2 ended with choice 1, the tree, so the row that depends on the bench is
        // skipped.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 70), 0)
            << "the sheet music was not found, so there is nothing to remember";
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 110), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 210), 1);
        EXPECT_EQ(byRow(three)[160].text,
                  "This one is called \"The One Who Stays\". Ava, it's for you.");
        EXPECT_EQ(stored("book1_ch3_gift", 3), "latte");
    }
}

TEST(LanternStreet, ChapterThreeRemembersTheSheetMusicAndTakesThePaidChoices) {
    SharedData data;
    {
        // Only the last choice matters to chapter 3 here: 2 is the bench, where the sheet music is
        // found.
        Play two(chapter(2, {1, 1, 1, 2}), data.path());
        ASSERT_EQ(two.run(), 0) << two.error;
    }
    // The letter (10 diamonds) and the hug (5 diamonds), taken by the authoring gateway.
    Play three(chapter(3, {3, 2}), data.path());
    ASSERT_EQ(three.run(), 0) << three.error;
    // Row 60 jumps to 70 on the stored decision within the frame it is entered.
    std::vector<int> expected{10,  20,  30,  40,  70,  100, 130, 150, 160, 170, 180,
                              190, 200, 220, 230, 235, 240, 250, 260, 270, 280};
    EXPECT_EQ(three.desIDs(), expected);
    EXPECT_EQ(byRow(three)[100].type, "interactive_dialog");
    EXPECT_EQ(byRow(three)[280].title, "Chapter 3");
}

TEST(LanternStreet, ThePortugueseChaptersPlayToTheirEnd) {
    for (int number : {2, 3}) {
        Play play(chapter(number, {}, "book_1.pt"));
        ASSERT_EQ(play.run(), 0) << play.error;
        // back() on an empty list is undefined, so an empty transcript stops the test first.
        ASSERT_FALSE(play.lines.empty());
        EXPECT_EQ(play.rows().back().type, "chapter_complete_dialog") << number;
    }
}

// Every new presenter on screen, written to the build folder for a person to look at.
TEST(LanternStreet, ScreenshotsShowEveryNewPresenter) {
    fs::path folder = fs::path(STORYLOOM_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    struct Shot {
        int chapter, row;
        const char* what;
    };
    // Each row must lie on the route played below, or its picture is never taken.
    const Shot shots[] = {{2, 70, "dress_up"},     {2, 95, "name_entry"},
                          {2, 110, "relationship"}, {2, 440, "phone_chat"},
                          {2, 510, "hotspots"},     {2, 560, "chapter_complete"},
                          {3, 100, "cg_choice"}};
    for (int number : {2, 3}) {
        PlaySettings settings = chapter(number, {3, 2, 1, 2});
        std::vector<fs::path> files;
        for (const Shot& shot : shots) {
            if (shot.chapter != number) continue;
            fs::path file = folder / ("chapter" + std::to_string(number) + "_" + shot.what + ".png");
            // Removing the picture of an earlier run means the existence check below can pass only
            // on one written now.
            fs::remove(file);
            settings.rowScreenshots.push_back({shot.row, file.string()});
            files.push_back(file);
        }
        Play play(std::move(settings));
        ASSERT_EQ(play.run(), 0) << play.error;
        for (const fs::path& file : files) {
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_GT(fs::file_size(file), 50'000u) << file << ": a drawn stage";
        }
    }
}

}  // namespace
}  // namespace sl::e2e
