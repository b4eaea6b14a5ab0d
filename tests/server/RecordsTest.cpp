/*
 * Checks how the server's JSON texts become the game's records and what is kept when a text is
 * incomplete or broken. json::read gives either a record or an error: a missing or mistyped field
 * leaves its default, while a text that is not a JSON object fails as a whole. Account rows then
 * go through buildUserBookList, which groups them by book. The book shelf is instead loaded into
 * an existing object, so books already held stay valid and follow a reload. It announces each
 * successful load through the shared EventCenter, where an observer has to be removed again.
 */
#include <gtest/gtest.h>

#include "platform/json/JsonReader.h"
#include "server/records/BookShelfData.h"
#include "server/records/ServerRecords.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

TEST(ServerRecords, TheAccountMapsWithTextCountsAndNestedLists) {
    // The counts arrive once as text and once as a number, and both end up as text. The unknown
    // list at the end must be skipped without an error.
    auto account = json::read<GetAccountAPI>(R"({
        "user_id": "u7", "gem_count": "12", "key_count": 3, "is_pay_user": true,
        "free_key_date": "2025-06-15T15:06:40Z", "daily_reward_times": 2,
        "actionData": [{"action_type": "text_choice", "action_content": "row_5_choice_2",
                        "book_id": 1, "chapter_id": 1, "price": 4}],
        "bookStatusData": [{"book_id": 1, "chapter_id": 1, "chapter_index": 40},
                           {"book_id": 2, "chapter_id": 1, "chapter_index": 9},
                           {"book_id": 1, "chapter_id": 2, "chapter_index": 0, "is_completed_chapter": 1}],
        "is_claimed_reward": [{}], "unknown": [1, 2]})");
    ASSERT_TRUE(account) << account.error();
    EXPECT_EQ(account->gem_count, "12");
    EXPECT_EQ(account->key_count, "3");
    EXPECT_TRUE(account->is_pay_user);
    ASSERT_EQ(account->actionData.size(), 1u);
    EXPECT_EQ(account->actionData[0].price, 4);

    // The rows name books 1, 2 and 1 again. Grouping keeps the order of first appearance, so book
    // 1 comes first with two entries and book 2 follows with one.
    std::vector<BookListData> books = buildUserBookList(account->bookStatusData);
    ASSERT_EQ(books.size(), 2u);
    EXPECT_EQ(books[0].book_id, 1);
    ASSERT_EQ(books[0].book_status_category_data.size(), 2u);
    EXPECT_EQ(books[0].book_status_category_data[0].chapter_index, 40);
    // category_id holds the row's chapter_id, here 2 from the third row.
    EXPECT_EQ(books[0].book_status_category_data[1].category_id, 2);
    EXPECT_EQ(books[0].book_status_category_data[1].is_completed_chapter, 1);
    EXPECT_EQ(books[1].book_id, 2);
}

TEST(ServerRecords, MissingOrWrongFieldsKeepTheirDefaults) {
    auto common = json::read<CommonAPI>(R"({"result": "fine"})");
    ASSERT_TRUE(common);
    EXPECT_EQ(common->result_code, "0") << "no caller takes this for success";
    // Not every text field takes a number as the account's counts do: the token 5 is ignored and
    // the default "0" stays.
    auto token = json::read<GetTokenAPI>(R"({"token": 5, "result_code": ["200"]})");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->token, "0");
    EXPECT_EQ(token->result_code, "0");
    auto upgrade = json::read<ForceUpgradeAPI>(R"({"is_maintenance": "yes"})");
    ASSERT_TRUE(upgrade);
    EXPECT_FALSE(upgrade->is_maintenance);
    EXPECT_EQ(upgrade->maintenance_message, "message");
    // Two of these, [1,2] and null, are valid JSON but not objects, so parsing alone is not enough
    // for success.
    for (const char* bad : {"", "{", "[1,2]", "null", "<html>502</html>"})
        EXPECT_FALSE(json::read<CommonAPI>(bad)) << bad;
}

TEST(ServerRecords, TheLatestBundleVersionIsTheLastEntryOfThatName) {
    auto config = json::read<GameConfigAPI>(R"({"patch_version": "1.0.0", "asset_bundle_data": [
        {"asset_name": "master", "asset_bundle_version": 3, "ios_asset_bundle_version": 4},
        {"asset_name": "book_1.en", "asset_bundle_version": 1},
        {"asset_name": "master", "asset_bundle_version": 5, "ios_asset_bundle_version": 6,
         "sha256": "ab"}]})");
    ASSERT_TRUE(config);
    // The second argument picks the version field: 2 reads asset_bundle_version and 8 reads
    // ios_asset_bundle_version. The later "master" entry wins, so 5 and 6 are returned, not 3 and
    // 4.
    EXPECT_EQ(config->GetBundleLatestVersion("master", 2), 5u);
    EXPECT_EQ(config->GetBundleLatestVersion("master", 8), 6u);
    EXPECT_EQ(config->latestBundle("master")->sha256, "ab");
    // Names are matched with their case, and 0 is the answer for a name that is not listed, as it
    // is for an empty configuration below.
    EXPECT_EQ(config->GetBundleLatestVersion("Master", 2), 0u);
    EXPECT_EQ(config->GetPatchVersion(), "1.0.0");
    EXPECT_EQ(GameConfigAPI{}.GetBundleLatestVersion("master", 2), 0u);
}

// Book 3 is listed twice under different names to show which listing wins. Book 4 leaves out most
// fields.
constexpr const char* kShelf = R"({
    "banner_list": [{"banner_id": 1, "book_id": 1, "banner_image": "Banner_1"}],
    "category_list": [
        {"category_id": 1, "category_name": "featured", "book_list": [
            {"book_id": 3, "chapter_id": 1, "total_chapter": 3, "book_name": "first"}]},
        {"category_id": 2, "category_name": "romance", "book_list": [
            {"book_id": 3, "chapter_id": 9, "book_name": "again"},
            {"book_id": 4, "chapter_id": 1}]}]})";

TEST(BookShelfData, FindsTheFirstListingAndNamesThePackage) {
    BookShelfData shelf;
    ASSERT_TRUE(shelf.LoadJson(kShelf));
    auto book = shelf.TryFindBook(3);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->book_name, "first");
    // The package name is built from the book's id and the language code, not from its title.
    EXPECT_EQ(book->bundle_name("en"), "book_3.en");
    EXPECT_TRUE(shelf.TryFindBook(4));
    EXPECT_FALSE(shelf.TryFindBook(5));
}

TEST(BookShelfData, AReloadKeepsHeldBooksAndWhatTheTextOmits) {
    BookShelfData shelf;
    ASSERT_TRUE(shelf.LoadJson(kShelf));
    std::shared_ptr<BookShelfData::Book> held = shelf.TryFindBook(4);
    int loaded = 0;
    EventCenter::instance().AddObserver(EventNames::BookShelfDataLoaded,
                                        EventHandler::bind(&loaded, 1, [&](const void*, const std::any& p) {
                                            // The cast needs exactly the pointer type that was
                                            // sent and throws on any other. Comparing with &shelf
                                            // leaves out loads of other shelves.
                                            if (std::any_cast<BookShelfData*>(p) == &shelf) ++loaded;
                                        }));
    // The observer was added after the first load, so this one is the only load it can count.
    ASSERT_TRUE(shelf.LoadJson(R"({"category_list": [{"book_list": [{"book_id": 4, "chapter_id": 2}]}]})"));
    EXPECT_EQ(held->chapter_id, 2) << "the held book is the shelf's book";
    EXPECT_EQ(shelf.TryFindBook(4), held);
    EXPECT_EQ(shelf.banner_list.size(), 1u) << "no banner_list: the banners stay";
    EXPECT_EQ(loaded, 1);

    // The first text is valid but not an object, the second is cut short. Neither may touch the
    // books or raise the event, so loaded stays at 1.
    EXPECT_FALSE(shelf.LoadJson("[]"));
    EXPECT_FALSE(shelf.LoadJson("{\"category_list\": "));
    EXPECT_EQ(shelf.TryFindBook(4), held) << "a bad text changes nothing";
    EXPECT_EQ(loaded, 1);
    // The handler refers to local variables of this test, so it must be gone before they are. It
    // is matched by &loaded and the number 1, not by the callable.
    EventCenter::instance().RemoveObserver(EventNames::BookShelfDataLoaded,
                                           EventHandler::bind(&loaded, 1, [](const void*, const std::any&) {}));
}

}  // namespace
}  // namespace sl
