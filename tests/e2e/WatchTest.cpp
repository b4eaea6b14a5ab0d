// Live reload: a chapter edited while it plays reloads on the row it was on, and a broken edit
// shows its problems in the window while the play goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "app/gameplay/GamePlayStage.h"
#include "app/play/ChapterReload.h"
#include "app/play/LintOverlay.h"
#include "e2e/PlaySupport.h"
#include "platform/package/TestFiles.h"
#include "story/data/GamePlayerStore.h"
#include "story/interpreter/DialogController.h"

namespace sl::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Watch, AReloadGoesOnAtTheSameRowOrTheNearestOneBefore) {
    auto parse = [](const char* ids) {
        std::string rows;
        for (const char* p = ids; *p; ++p)
            rows += std::string(rows.empty() ? "" : ",") + "{\"des_id\": " + std::string(1, *p) + "}";
        return std::move(*ChapterScript::parse("{\"actionList\": [" + rows + "]}"));
    };
    ChapterScript old = parse("12345");
    EXPECT_EQ(reloadRow(&old, 2, parse("12345")), 3);  // still there
    EXPECT_EQ(reloadRow(&old, 2, parse("1245")), 2);   // removed: the one before
    EXPECT_EQ(reloadRow(&old, 2, parse("45")), 4);     // nothing before is left: the first
    EXPECT_EQ(reloadRow(nullptr, 0, parse("45")), 4);
}

class WatchedBook : public testing::Test {
  protected:
    void SetUp() override {
        fs::copy(fs::path(STORYLOOM_SOURCE_DIR) / "books/book_1", dir / "book_1",
                 fs::copy_options::recursive);
        PlaySettings settings;
        settings.package = (dir / "book_1/en").string();
        settings.chapter = 1;
        settings.playerName = "Ava";
        settings.watch = true;
        play = std::make_unique<Play>(std::move(settings));
        ASSERT_TRUE(play->session->open()) << play->session->exitCode();
    }
    fs::path chapterFile() const { return dir / "book_1/en/Chapter 1.json"; }
    void edit(const std::string& from, const std::string& to) {
        std::string text = test::readFile(chapterFile());
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        test::writeFile(chapterFile(), text);
        // File times can be coarse: make sure the watcher sees a new one.
        fs::last_write_time(chapterFile(), fs::last_write_time(chapterFile()) + std::chrono::seconds(++edits));
    }
    // Plays until the watcher has had time to look.
    void playSeconds(double seconds) { play->session->run(static_cast<int>(seconds * 60)); }
    // Plays until the row is entered (at most a minute of story time).
    void playUntil(int desID) {
        for (int frame = 0; frame < 3600 && controller().GetCurrectDesID() != desID; ++frame)
            play->session->run(1);
        ASSERT_EQ(controller().GetCurrectDesID(), desID);
    }
    DialogController& controller() { return *play->session->stage()->dialogController(); }

    test::TempDir dir;
    std::unique_ptr<Play> play;
    int edits = 0;
};

TEST_F(WatchedBook, AnEditedLineReloadsWhereThePlayIsAndKeepsTheStoryData) {
    playUntil(20);  // the narration after the opening picture
    GamePlayerStore::saveCustomPlayerData("watch_test_key", "kept");
    int before = static_cast<int>(play->lines.size());
    edit("The rain had only just stopped", "The rain had stopped hours ago");
    playSeconds(0.6);
    ASSERT_GT(play->lines.size(), static_cast<size_t>(before));
    TranscriptRow reloaded = play->rows()[static_cast<size_t>(before)];
    EXPECT_EQ(reloaded.desID, 20);
    EXPECT_EQ(reloaded.text.rfind("The rain had stopped hours ago", 0), 0u) << reloaded.text;
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData("watch_test_key", ""), "kept");
}

TEST_F(WatchedBook, ABrokenEditIsShownInTheWindowAndThePlayGoesOn) {
    playSeconds(1);
    int rows = controller().chapterScript()->RowCount();
    edit("\"next_des_id\": 30,", "\"next_des_id\": 30");  // a missing comma
    playSeconds(0.6);
    LintOverlay* overlay = play->session->lintOverlay();
    ASSERT_TRUE(overlay && overlay->shown());
    EXPECT_NE(overlay->text().find("Chapter 1.json:"), std::string::npos) << overlay->text();
    EXPECT_NE(overlay->text().find("not valid JSON"), std::string::npos) << overlay->text();
    EXPECT_EQ(controller().chapterScript()->RowCount(), rows);  // the last version that read well

    fs::path folder = fs::path(STORYLOOM_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    Renderer& renderer = play->engine.service<Renderer>();
    renderer.renderFrame();
    ASSERT_TRUE(renderer.savePng((folder / "watch_lint_errors.png").string()));

    // A link to no row is a lint error too; fixing both reloads and hides the panel.
    edit("\"next_des_id\": 30\n", "\"next_des_id\": 31,\n");
    playSeconds(0.6);
    EXPECT_NE(overlay->text().find("next_des_id 31 names no row"), std::string::npos)
        << overlay->text();
    edit("\"next_des_id\": 31,", "\"next_des_id\": 30,");
    playSeconds(0.6);
    EXPECT_FALSE(overlay->shown());
}

TEST_F(WatchedBook, ARemovedRowGoesOnFromTheRowBeforeIt) {
    playUntil(20);
    edit("\"des_id\": 20,", "\"des_id\": 21,");  // row 20 is gone (21 takes its place)
    edit("\"next_des_id\": 20,", "\"next_des_id\": 21,");
    int before = static_cast<int>(play->lines.size());
    playSeconds(0.6);
    ASSERT_GT(play->lines.size(), static_cast<size_t>(before));
    EXPECT_EQ(play->rows()[static_cast<size_t>(before)].desID, 10);
}

TEST(Watch, AChapterBrokenFromTheStartWaitsInTheWindowForItsFix) {
    test::TempDir dir;
    fs::copy(fs::path(STORYLOOM_SOURCE_DIR) / "books/book_1", dir / "book_1",
             fs::copy_options::recursive);
    fs::path file = dir / "book_1/en/Chapter 1.json";
    std::string good = test::readFile(file);
    test::writeFile(file, good.substr(0, good.size() / 2));  // cut off
    PlaySettings settings;
    settings.package = (dir / "book_1/en").string();
    settings.playerName = "Ava";
    settings.watch = true;
    Play play(std::move(settings));
    ASSERT_TRUE(play.session->open()) << play.session->exitCode();
    play.session->run(60);
    LintOverlay* overlay = play.session->lintOverlay();
    ASSERT_TRUE(overlay && overlay->shown());
    EXPECT_NE(overlay->text().find("not valid JSON"), std::string::npos) << overlay->text();

    test::writeFile(file, good);
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    play.session->run(60);
    EXPECT_FALSE(overlay->shown()) << overlay->text();
    ASSERT_FALSE(play.lines.empty());
    EXPECT_EQ(play.rows().front().desID, 10);
}

}  // namespace
}  // namespace sl::e2e
