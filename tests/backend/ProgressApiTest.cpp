/*
 * Checks over HTTP that what a player has done in a story is stored and shown again, and that the
 * shelf and the package list follow the files in the data folder. The progress tests save or act
 * through one endpoint and then read the result back through another, the account or the book
 * list. The file tests rewrite data under a running server and expect the next request to show it.
 * Each test makes its own players, so balances and progress start fresh.
 */
#include "ApiTest.h"
#include "PackageBuilder.h"
#include "backend/game/Crypto.h"

namespace sl::backend::test {
namespace {

using ProgressApi = ApiTest;

// An empty name empties the face as well, so one argument decides whether a save carries a
// character at all. Numbers travel as text because these are form fields.
Fields status(int book, int chapter, int row, const std::string& name = "",
              const std::string& depKey = "", const std::string& depValue = "") {
    return {{"book_id", std::to_string(book)},
            {"chapter_id", std::to_string(chapter)},
            {"chapter_index", std::to_string(row)},
            {"game_name", name},
            {"game_face_id", name.empty() ? "" : "face_2"},
            {"game_hair_id", ""},
            {"game_outfit_id", ""},
            {"dependency_key", depKey},
            {"dependency_value", depValue}};
}

// Row 57 is saved with a character and a dependency, then row 61 with those fields empty. One
// entry must remain that mixes both saves: the row of the second and the name and face of the
// first.
TEST_P(ProgressApi, ThePositionAndCharacterComeBackWithTheAccount) {
    Player p = server.newPlayer();
    const std::string key = "book_1_chapter_1_ACTION_LOAD_ROW_BY_KEY";
    EXPECT_EQ(server
                  .post("update_book_status_api",
                        TestServer::as(p, status(1, 1, 57, "Mara", key, "row_60")))
                  .code(),
              "200");
    // A later save without the character keeps it.
    EXPECT_EQ(server.post("update_book_status_api", TestServer::as(p, status(1, 1, 61))).code(),
              "200");
    auto account = server.account(p);
    ASSERT_EQ(account["bookStatusData"].size(), 1u);
    const auto& s = account["bookStatusData"][0];
    EXPECT_EQ(s["book_id"], 1);
    EXPECT_EQ(s["chapter_id"], 1);
    EXPECT_EQ(s["chapter_index"], 61);
    EXPECT_EQ(s["game_name"], "Mara");
    EXPECT_EQ(s["game_face_id"], "face_2");
    EXPECT_EQ(s["user_id"], p.userId);
    // The second save sent an empty dependency key. It must neither add an entry nor remove the
    // one for row_60.
    ASSERT_EQ(account["bookDependencyData"].size(), 1u);
    EXPECT_EQ(account["bookDependencyData"][0]["dependency_key"], key);
    EXPECT_EQ(account["bookDependencyData"][0]["dependency_value"], "row_60");
}

// The answer has to be a success although nothing is written, so the code alone would not show a
// stored book 0; the account's empty list does.
TEST_P(ProgressApi, AFreshInstallSendsBookZeroWhichIsAcceptedAndNotStored) {
    Player p = server.newPlayer();
    EXPECT_EQ(server.post("update_book_status_api", TestServer::as(p, status(0, 0, 0))).code(),
              "200");
    EXPECT_TRUE(server.account(p)["bookStatusData"].empty());
}

TEST_P(ProgressApi, APlayerNamedLikeAFailureStillLogsIn) {
    // The game fails any answer containing "error" or "maintenance"; the name must survive.
    Player p = server.newPlayer();
    // "Terror" holds "error" as a plain substring, so this name would trip a search of the raw
    // text.
    server.post("update_book_status_api", TestServer::as(p, status(1, 1, 3, "Terror maintenance")));
    Reply r = server.post("get_account_api",
                          {{"user_id", p.userId}, {"token", p.token}, {"facebook_id", ""}});
    // The raw body is searched here and the parsed JSON below. Both pass only if the server writes
    // the name in an escaped form that a JSON parser turns back into the same text.
    EXPECT_EQ(r.body.find("error"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("maintenance"), std::string::npos);
    EXPECT_EQ(r.json["bookStatusData"][0]["game_name"], "Terror maintenance");
}

// The order of the steps matters: chapter 2 is reset alone first, so the later book reset has a
// reset_count of 1 to add to. Entry 0 of bookStatusData is chapter 1 and entry 1 is chapter 2.
TEST_P(ProgressApi, BookResetsAndChapterResetsReachTheStoredProgress) {
    Player p = server.newPlayer();
    server.post("update_book_status_api", TestServer::as(p, status(1, 1, 40)));
    server.post("update_book_status_api", TestServer::as(p, status(1, 2, 20)));
    // The price sent depends on the action: 3 for book_complete, the number the config test reads
    // as chapter_reward_diamons, and 1 for both kinds of reset.
    auto act = [&](const std::string& type, const std::string& content, int chapter) {
        return server
            .post("update_user_action_api",
                  TestServer::as(p, {{"book_id", "1"},
                                     {"chapter_id", std::to_string(chapter)},
                                     {"action_type", type},
                                     {"action_content", content},
                                     {"price", type == "book_complete" ? "3" : "1"}}))
            .code();
    };
    ASSERT_EQ(act("book_complete", "", 1), "200");
    ASSERT_EQ(act("chapter_reset", "book_1_chapter_2", 2), "200");
    auto account = server.account(p);
    // Only chapter 2 was reset, so its row falls from 20 to 0 and its count becomes 1.
    EXPECT_EQ(account["bookStatusData"][1]["chapter_index"], 0);
    EXPECT_EQ(account["bookStatusData"][1]["reset_count"], 1);

    // The book reset clears the completion of chapter 1 and counts as a second reset for chapter
    // 2.
    ASSERT_EQ(act("book_reset", "reset_book_1", 1), "200");
    account = server.account(p);
    EXPECT_EQ(account["bookStatusData"][0]["is_completed_chapter"], 0);
    EXPECT_EQ(account["bookStatusData"][0]["chapter_index"], 0);   // chapter 1 from its start
    EXPECT_EQ(account["bookStatusData"][1]["chapter_index"], -1);  // later ones not started
    EXPECT_EQ(account["bookStatusData"][1]["reset_count"], 2);
}

// Completing chapter 1 moves this player's shelf to chapter 2. The second player has done nothing
// and must still see chapter 1, which shows that the list is made per player and not shared.
TEST_P(ProgressApi, TheShelfShowsEachPlayersCurrentChapter) {
    Player p = server.newPlayer();
    Player other = server.newPlayer();
    server.post("update_user_action_api", TestServer::as(p, {{"book_id", "1"},
                                                             {"chapter_id", "1"},
                                                             {"action_type", "book_complete"},
                                                             {"action_content", ""},
                                                             {"price", "3"}}));
    // Looks only at the first book of the first category, which must be book 1 for the result to
    // mean anything.
    auto chapterOf = [&](const Player& who) {
        Reply r = server.post("get_book_list_api", TestServer::as(who));
        EXPECT_EQ(r.status, 200);
        return r.json["category_list"][0]["book_list"][0]["chapter_id"].get<int>();
    };
    EXPECT_EQ(chapterOf(p), 2);
    EXPECT_EQ(chapterOf(other), 1);
    Reply shelf = server.post("get_book_list_api", TestServer::as(other));
    EXPECT_EQ(shelf.json["banner_list"][0]["banner_image"], "Banner_1");
}

TEST_P(ProgressApi, AnEditedBookListIsServedWithoutARestart) {
    Player p = server.newPlayer();
    // Book 9 marks the edited list: seeing it in the next answer means the file was read again.
    server.writeData("book_list.json",
                     R"({"banner_list": [], "category_list": [{"category_id": 4, "book_list": [
                          {"book_id": 9, "released_chapter": 1, "total_chapter": 1}]}]})");
    Reply r = server.post("get_book_list_api", TestServer::as(p));
    EXPECT_EQ(r.json["category_list"][0]["book_list"][0]["book_id"], 9);
    // A broken edit keeps the last good list.
    server.writeData("book_list.json", "{ not json");
    r = server.post("get_book_list_api", TestServer::as(p));
    EXPECT_EQ(r.json["category_list"][0]["book_list"][0]["book_id"], 9);
}

TEST_P(ProgressApi, TheConfigListsPackagesWithTheirOwnVersionsAndDigestsOfTheFiles) {
    Player p = server.newPlayer();
    Reply other = server.post("game_config_api", TestServer::as(p));
    ASSERT_EQ(other.code(), "200");
    EXPECT_EQ(other.json["patch_version"], "1.0.0");
    EXPECT_EQ(other.json["chapter_reward_diamons"], 3);
    EXPECT_EQ(other.json["max_free_key_count"], 5);
    const auto& bundles = other.json["asset_bundle_data"];
    // The checks below go by position, book_1.en first and master second, so the size is asserted
    // before indexing.
    ASSERT_EQ(bundles.size(), 2u);
    EXPECT_EQ(bundles[0]["asset_name"], "book_1.en");
    EXPECT_EQ(bundles[0]["language_code"], "en");
    EXPECT_EQ(bundles[0]["asset_bundle_version"], 1);
    EXPECT_EQ(bundles[1]["asset_name"], "master");
    EXPECT_EQ(bundles[1]["asset_bundle_version"], 3);

    // The served file is the one described, and the phone platform has its own master.
    Reply file = server.get("/content/Windows/1.0.0/master");
    ASSERT_EQ(file.status, 200);
    // Ties the list to the download: the digest in the config must be that of the bytes just
    // served.
    EXPECT_EQ(sha256Hex(file.body), bundles[1]["sha256"]);
    Fields iosFields = TestServer::as(p);
    // Relies on the order in which TestServer::as builds its fields. If platform_type moves from
    // index 3, this overwrites another field and the request no longer asks as a phone.
    iosFields[3].second = "i";  // platform_type
    Reply phoneConfig = server.post("game_config_api", iosFields);
    const auto& phoneMaster = phoneConfig.json["asset_bundle_data"][1];
    EXPECT_NE(phoneMaster["sha256"], bundles[1]["sha256"]);
    // The phone's entry carries both numbers: its own build is version 4, while the common one
    // stays at 3.
    EXPECT_EQ(phoneMaster["ios_asset_bundle_version"], 4);
    EXPECT_EQ(phoneMaster["asset_bundle_version"], 3);

    // A new build of a package is listed with its version; a file that is no package the
    // game could read is neither listed nor served.
    writePackage(server.dataDir() / "content/common/1.0.0/master", "master",
                 {{"text", "language_en", "language_en.json", R"({"a":1})", ""}}, 9);
    // The version goes from 3 to 9 with no restart, so it must come from the package now on disk.
    Reply changed = server.post("game_config_api", TestServer::as(p));
    EXPECT_EQ(changed.json["asset_bundle_data"][1]["asset_bundle_version"], 9);
    server.writeData("content/common/1.0.0/master", "different bytes");
    Reply broken = server.post("game_config_api", TestServer::as(p));
    const auto& brokenMaster = broken.json["asset_bundle_data"][1];
    EXPECT_EQ(brokenMaster["asset_bundle_version"], 0) << broken.body;  // the phone's is fine
    EXPECT_FALSE(brokenMaster.contains("sha256")) << broken.body;
    // The file broken above lies in the common folder, yet the Windows address stops serving it
    // too: that platform was getting the common package.
    EXPECT_EQ(server.get("/content/Windows/1.0.0/master").status, 404);
}

// TEST_P bodies run only for a suite that is instantiated, and the name here must be the one the
// tests above use.
STORYLOOM_ON_BOTH_DATABASES(ProgressApi);

}  // namespace
}  // namespace sl::backend::test
