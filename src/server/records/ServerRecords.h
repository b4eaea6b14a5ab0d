/*
 * Defines plain records for the server's answers, each with a describe function that ties JSON
 * keys to members. The JSON layer reads through describe, and callers then compare result_code
 * with the ResultCode texts. Account rows arrive flat in GetAccountAPI, and buildUserBookList
 * turns its book status rows into the local per-book records, which have no describe.
 */
#pragma once
// The records the game server's JSON answers map onto, and the account records the game keeps
// while it runs. Field names are the JSON keys; a key the answer lacks keeps the default here.
// Text fields are JSON strings, integer fields numbers, boolean fields true/false.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace sl {

// Server result codes are text; only "200" (and "201" for user actions) mean done.
namespace ResultCode {
inline constexpr std::string_view ok = "200";
// For an action priced at 30, ServerPaidActions records and takes the choice on this code but
// leaves the 30 diamonds in place.
inline constexpr std::string_view acceptedWithoutCharge = "201";
// ServerPaidActions answers this with a warning that has no retry, and changes nothing locally.
inline constexpr std::string_view refused = "102";
// This code and the next each raise their own event in ServerPaidActions; no balance changes and
// the choice is not taken.
inline constexpr std::string_view notEnoughGem = "103";
inline constexpr std::string_view notEnoughKey = "104";
}  // namespace ResultCode

struct GetTokenAPI {
    // The default is not empty, so testing for an empty string does not reveal that the token was
    // absent.
    std::string token = "0";
    std::string result_code = "0";
    // Pairs each JSON key with a member pointer. A member added to the record but not listed here
    // would keep its default whatever the answer holds, and this applies to the other records too.
    template <class V>
    static void describe(V& v) {
        v("token", &GetTokenAPI::token);
        v("result_code", &GetTokenAPI::result_code);
    }
};

// The answer of most calls: a message and a code.
struct CommonAPI {
    std::string result;
    // "0" equals none of the ResultCode texts, so an answer without a code can never pass for
    // success; ServerPaidActions treats it as unexpected.
    std::string result_code = "0";
    template <class V>
    static void describe(V& v) {
        v("result", &CommonAPI::result);
        v("result_code", &CommonAPI::result_code);
    }
};

// The answer of the user-action call: a start or reset also tells the keys it left (decimal
// text, "" when the server does not say).
struct UserActionAPI {
    std::string result;
    std::string result_code = "0";
    // Empty means unknown, not zero, so test for "" before converting it to a number.
    std::string key_count;
    template <class V>
    static void describe(V& v) {
        v("result", &UserActionAPI::result);
        v("result_code", &UserActionAPI::result_code);
        v("key_count", &UserActionAPI::key_count);
    }
};

// The answer of the daily and first-login reward calls.
struct DailyRewardAPI {
    // Here "result" is a JSON object, while in CommonAPI it is text, so the two records cannot
    // stand in for each other even though both have a result_code.
    struct Result {
        // A total, not an increase: adding it to the held count would count the old keys twice.
        // The default 0 also appears when the key is absent, so check result_code first.
        int32_t key = 0;  // the player's new total
        std::string daily_refresh_time;
        template <class V>
        static void describe(V& v) {
            v("key", &Result::key);
            v("daily_refresh_time", &Result::daily_refresh_time);
        }
    };
    Result result;
    std::string result_code = "0";
    template <class V>
    static void describe(V& v) {
        v("result", &DailyRewardAPI::result);
        v("result_code", &DailyRewardAPI::result_code);
    }
};

// Holds the version and maintenance answer. The text defaults are placeholders such as "link" and
// "message", so a non-empty value does not prove that the server sent one.
struct ForceUpgradeAPI {
    std::string id = "0";
    std::string ios_version = "0";
    std::string aos_version = "0";
    // Text rather than a boolean: both "0" and "1" are non-empty strings, so compare the content.
    std::string is_force_upgrade = "0";
    std::string ios_link = "link";
    std::string aos_link = "link";
    std::string language_code = "en";
    std::string maintenance_message = "message";
    // Stays false when the key is absent, so an answer that says nothing about maintenance does
    // not signal it.
    bool is_maintenance = false;
    template <class V>
    static void describe(V& v) {
        // Of the text fields here, just this one and is_force_upgrade are read with
        // json::lenientNumbers; the two version fields are not.
        v("id", &ForceUpgradeAPI::id, json::lenientNumbers);
        v("ios_version", &ForceUpgradeAPI::ios_version);
        v("aos_version", &ForceUpgradeAPI::aos_version);
        v("is_force_upgrade", &ForceUpgradeAPI::is_force_upgrade, json::lenientNumbers);
        v("ios_link", &ForceUpgradeAPI::ios_link);
        v("aos_link", &ForceUpgradeAPI::aos_link);
        v("language_code", &ForceUpgradeAPI::language_code);
        v("maintenance_message", &ForceUpgradeAPI::maintenance_message);
        v("is_maintenance", &ForceUpgradeAPI::is_maintenance);
    }
};

// The game settings sent by the server, with the list of content bundles that the two lookups
// below search.
struct GameConfigAPI {
    struct AssetBundleInfo {
        int32_t id = 0;
        std::string asset_name;
        // One entry carries a version for each platform group. GetBundleLatestVersion returns the
        // ios number for platform code 8 and this one for every other code.
        uint32_t asset_bundle_version = 0;
        uint32_t ios_asset_bundle_version = 0;
        std::string language_code;
        std::string create_data;
        std::string sha256;  // of the file served to this platform; empty when not given
        template <class V>
        static void describe(V& v) {
            v("id", &AssetBundleInfo::id);
            v("asset_name", &AssetBundleInfo::asset_name);
            v("asset_bundle_version", &AssetBundleInfo::asset_bundle_version);
            v("ios_asset_bundle_version", &AssetBundleInfo::ios_asset_bundle_version);
            v("language_code", &AssetBundleInfo::language_code);
            v("create_data", &AssetBundleInfo::create_data);
            v("sha256", &AssetBundleInfo::sha256);
        }
    };

    std::string server_time;
    std::string daily_refresh_time;
    int32_t max_free_key_count = 0;
    int32_t each_free_key_time = 0;
    // This and the next member are separate JSON keys with different spellings. Each is filled
    // only from its own key and neither is copied to the other, so renaming or merging them
    // changes what is read.
    int32_t chapter_reward_diamons = 0;
    int32_t chapter_reward_diamonds = 0;
    int32_t extra_reward_diamonds = 0;
    int32_t daily_reward_diamonds = 0;
    int32_t daily_reward_hearts = 0;
    int32_t daily_reward_hearts_max_count = 0;
    bool show_redirect_gp_icon = false;
    std::string patch_version = "0.0.0";
    int32_t chapter_price = 0;  // 0 when the server does not say
    // Order matters: for entries sharing a name the last one wins in latestBundle, so sorting this
    // list can change the version reported.
    std::vector<AssetBundleInfo> asset_bundle_data;

    // The platform's version of the last entry with exactly that name; 0 when none.
    uint32_t GetBundleLatestVersion(std::string_view bundleName, int platformCode) const;
    // The entry GetBundleLatestVersion reads, or null.
    const AssetBundleInfo* latestBundle(std::string_view bundleName) const;
    // Returns a reference into this record, so copy the text if it must outlive the record.
    const std::string& GetPatchVersion() const { return patch_version; }

    template <class V>
    static void describe(V& v) {
        v("server_time", &GameConfigAPI::server_time);
        v("daily_refresh_time", &GameConfigAPI::daily_refresh_time);
        v("max_free_key_count", &GameConfigAPI::max_free_key_count);
        v("each_free_key_time", &GameConfigAPI::each_free_key_time);
        v("chapter_reward_diamons", &GameConfigAPI::chapter_reward_diamons);
        v("chapter_reward_diamonds", &GameConfigAPI::chapter_reward_diamonds);
        v("extra_reward_diamonds", &GameConfigAPI::extra_reward_diamonds);
        v("daily_reward_diamonds", &GameConfigAPI::daily_reward_diamonds);
        v("daily_reward_hearts", &GameConfigAPI::daily_reward_hearts);
        v("daily_reward_hearts_max_count", &GameConfigAPI::daily_reward_hearts_max_count);
        v("show_redirect_gp_icon", &GameConfigAPI::show_redirect_gp_icon);
        v("patch_version", &GameConfigAPI::patch_version);
        v("chapter_price", &GameConfigAPI::chapter_price);
        v("asset_bundle_data", &GameConfigAPI::asset_bundle_data);
    }
};

// One action held by the account. Apart from user_id, its fields match those API_UpdateUserAction
// sends, but the numbers are JSON numbers here and decimal text in that form.
struct UserActionData {
    std::string user_id;
    std::string action_type;
    std::string action_content;
    int32_t book_id = 0;
    int32_t chapter_id = 0;
    int32_t price = 0;
    template <class V>
    static void describe(V& v) {
        v("user_id", &UserActionData::user_id);
        v("action_type", &UserActionData::action_type);
        v("action_content", &UserActionData::action_content);
        v("book_id", &UserActionData::book_id);
        v("chapter_id", &UserActionData::chapter_id);
        v("price", &UserActionData::price);
    }
};

// One row of progress for a chapter of a book. Rows of different books may be mixed, and
// buildUserBookList groups them, leaving out user_id.
struct BookStatusData {
    std::string user_id;
    int32_t book_id = 0;
    int32_t chapter_id = 0;
    int32_t chapter_index = 0;  // the row to resume at
    int32_t complete_count = 0;
    int32_t reset_count = 0;
    // An integer, unlike the boolean flags of the account record, and it is copied unchanged into
    // the local progress.
    int32_t is_completed_chapter = 0;
    std::string game_name;
    // The part ids are text, the same form in which API_UpdateBookStatus reads them from the store
    // and sends them.
    std::string game_face_id;
    std::string game_hair_id;
    std::string game_outfit_id;
    template <class V>
    static void describe(V& v) {
        v("user_id", &BookStatusData::user_id);
        v("book_id", &BookStatusData::book_id);
        v("chapter_id", &BookStatusData::chapter_id);
        v("chapter_index", &BookStatusData::chapter_index);
        v("complete_count", &BookStatusData::complete_count);
        v("reset_count", &BookStatusData::reset_count);
        v("is_completed_chapter", &BookStatusData::is_completed_chapter);
        v("game_name", &BookStatusData::game_name);
        v("game_face_id", &BookStatusData::game_face_id);
        v("game_hair_id", &BookStatusData::game_hair_id);
        v("game_outfit_id", &BookStatusData::game_outfit_id);
    }
};

// A stored key and its value, as API_UpdateBookStatus sends them. There is no book or chapter
// field: that call passes both ids to composeKey when it makes the key.
struct DependencyData {
    std::string dependency_key;
    std::string dependency_value;
    template <class V>
    static void describe(V& v) {
        v("dependency_key", &DependencyData::dependency_key);
        v("dependency_value", &DependencyData::dependency_value);
    }
};

struct CardData {
    std::string user_id;
    std::string card_id;
    template <class V>
    static void describe(V& v) {
        v("user_id", &CardData::user_id);
        v("card_id", &CardData::card_id);
    }
};

// Claimed-reward entries of the account carry nothing the game reads. (The bus's own
// EventData already holds that name.)
struct AccountEventData {
    // Lists no keys, so an entry can be counted but none of its content is kept.
    template <class V>
    static void describe(V&) {}
};

// The whole account answer: identity, balances, dates and the lists of past actions, progress,
// cards and dependencies.
struct GetAccountAPI {
    std::string id;
    std::string user_id;
    std::string device_id;
    std::string facebook_id;
    std::string twitter_id;
    std::string language_code;
    // Convert before doing arithmetic or comparing amounts: as text, "9" sorts after "10". When
    // the key is absent this is empty, not "0".
    std::string gem_count;  // decimal text on the wire
    std::string key_count;
    std::string create_date;
    std::string login_date;
    std::string free_key_date;
    bool is_first_login = false;
    bool is_pay_user = false;
    int32_t daily_reward_times = 0;
    // Defaults to empty, whereas GetTokenAPI uses "0", so one test for a missing token does not
    // fit both records.
    std::string token;
    std::string expire_date;
    std::vector<AccountEventData> is_claimed_reward;
    // This list and the three after it use camel-case keys, unlike the other fields; the spelling
    // in describe must match the JSON exactly.
    std::vector<UserActionData> actionData;
    std::vector<BookStatusData> bookStatusData;
    std::vector<CardData> cardData;
    std::vector<DependencyData> bookDependencyData;
    template <class V>
    static void describe(V& v) {
        // Both ids and both counts are read with json::lenientNumbers, and the other text fields
        // are not.
        v("id", &GetAccountAPI::id, json::lenientNumbers);
        v("user_id", &GetAccountAPI::user_id, json::lenientNumbers);
        v("device_id", &GetAccountAPI::device_id);
        v("facebook_id", &GetAccountAPI::facebook_id);
        v("twitter_id", &GetAccountAPI::twitter_id);
        v("language_code", &GetAccountAPI::language_code);
        v("gem_count", &GetAccountAPI::gem_count, json::lenientNumbers);
        v("key_count", &GetAccountAPI::key_count, json::lenientNumbers);
        v("create_date", &GetAccountAPI::create_date);
        v("login_date", &GetAccountAPI::login_date);
        v("free_key_date", &GetAccountAPI::free_key_date);
        v("is_first_login", &GetAccountAPI::is_first_login);
        v("is_pay_user", &GetAccountAPI::is_pay_user);
        v("daily_reward_times", &GetAccountAPI::daily_reward_times);
        v("token", &GetAccountAPI::token);
        v("expire_date", &GetAccountAPI::expire_date);
        v("is_claimed_reward", &GetAccountAPI::is_claimed_reward);
        v("actionData", &GetAccountAPI::actionData);
        v("bookStatusData", &GetAccountAPI::bookStatusData);
        v("cardData", &GetAccountAPI::cardData);
        v("bookDependencyData", &GetAccountAPI::bookDependencyData);
    }
};

// Local progress built from the account at start-up; never sent.
struct UserBookStatusCategoryData {
    // buildUserBookList fills this record by position, so the member order is part of the
    // contract. Swapping two of the integers would still compile but would put, say, reset counts
    // into complete_count.
    int32_t category_id = 0;  // the chapter id
    int32_t chapter_index = 0;
    int32_t complete_count = 0;
    int32_t reset_count = 0;
    int32_t is_completed_chapter = 0;
    std::string game_name;
    std::string game_face_id;
    std::string game_hair_id;
    std::string game_outfit_id;
};

struct BookListData {
    // The decimal text of book_id: book 4 has "4" here and 4 below.
    std::string id;
    int32_t book_id = 0;
    // Chapters stay in the order of the account's rows, not sorted by chapter id, and the list has
    // at least one entry for every book that buildUserBookList makes.
    std::vector<UserBookStatusCategoryData> book_status_category_data;
};

// Groups the account's per-chapter rows by book, in the order the books first appear.
std::vector<BookListData> buildUserBookList(const std::vector<BookStatusData>& status);

}  // namespace sl
