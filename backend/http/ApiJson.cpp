/*
 * Builds the JSON answers from account records, outcomes, settings and content packages, and turns
 * them into text. The builders only shape data; the caller then picks one of the two dump
 * functions, which decides whether marker words in values stay readable to a plain text search.
 * dumpJson works on the output of dumpMarkerJson and relies on its compact layout. Times go
 * through formatUtc, so they share one format.
 */
#include "backend/http/ApiJson.h"

#include "backend/game/TimeText.h"
#include "backend/game/Wallet.h"

namespace sl::backend {
namespace {

constexpr const char* kIosFolder = "IOS";

Json paidChoiceJson(const PaidChoiceRecord& c) {
    return {
        {"user_id", c.userId}, {"action_type", c.actionType}, {"action_content", c.actionContent},
        {"book_id", c.bookId}, {"chapter_id", c.chapterId},   {"price", c.price}};
}

// The completion flag is written as the number 1 or 0; a bool put in directly would come out as
// true or false.
Json bookStatusJson(const BookStatusRecord& s) {
    return {{"user_id", s.userId},
            {"book_id", s.bookId},
            {"chapter_id", s.chapterId},
            {"chapter_index", s.chapterIndex},
            {"complete_count", s.completeCount},
            {"reset_count", s.resetCount},
            {"is_completed_chapter", s.completed ? 1 : 0},
            {"game_name", s.gameName},
            {"game_face_id", s.gameFaceId},
            {"game_hair_id", s.gameHairId},
            {"game_outfit_id", s.gameOutfitId}};
}

// "book_1.en" -> "en"; "master" -> "".
std::string languageOf(const std::string& packageName) {
    // The last dot counts, so a name with several, such as "a.b.en", still gives "en".
    auto dot = packageName.rfind('.');
    return dot == std::string::npos ? std::string() : packageName.substr(dot + 1);
}

}  // namespace

// The indent of -1 gives compact text with no space between a key and its colon, which dumpJson
// needs to tell keys from values. With the replace handler a bad UTF-8 byte becomes U+FFFD, where
// the default handler would throw.
std::string dumpMarkerJson(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string dumpJson(const Json& json) {
    const std::string text = dumpMarkerJson(json);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Outside a string, JSON text holds only punctuation, numbers and literals, so these
        // characters are copied unchanged.
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        // A backslash and the character after it are skipped together, so an escaped quote inside
        // a value does not end the token.
        size_t end = i + 1;  // the closing quote
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        // The token includes both quotes; the min keeps the view inside the text if no closing
        // quote was found.
        std::string_view token(text.data() + i, std::min(end + 1, text.size()) - i);
        size_t next = token.size() + i;
        bool isKey = next < text.size() && text[next] == ':';
        if (isKey) {
            out += token;
        } else {
            std::string shielded(token);
            // Only the first letter is replaced by its escape, which is enough to break the match.
            // The search resumes one character further on, so a value that holds the word several
            // times has each one rewritten.
            for (auto [word, escaped] :
                 {std::pair{"error", "\\u0065rror"}, std::pair{"maintenance", "\\u006daintenance"}})
                for (size_t at = shielded.find(word); at != std::string::npos;
                     at = shielded.find(word, at + 1))
                    shielded.replace(at, std::string_view(word).size(), escaped);
            out += shielded;
        }
        i = next;
    }
    return out;
}

Json resultJson(std::string_view result, std::string_view code) {
    return {{"result", result}, {"result_code", code}};
}

// Gems and keys are turned into text here, while dailyRewardTimes goes in as it is. The lists
// start as explicit arrays, so an account without choices, books or dependencies answers [] and
// not null.
Json accountJson(const AccountSnapshot& snap) {
    const AccountRecord& a = snap.account;
    Json actions = Json::array();
    for (const auto& c : snap.paidChoices) actions.push_back(paidChoiceJson(c));
    Json status = Json::array();
    for (const auto& s : snap.bookStatus) status.push_back(bookStatusJson(s));
    Json deps = Json::array();
    for (const auto& d : snap.dependencies)
        deps.push_back({{"dependency_key", d.key}, {"dependency_value", d.value}});
    return {{"id", a.userId},
            {"user_id", a.userId},
            {"device_id", a.deviceId},
            {"facebook_id", a.facebookId},
            {"twitter_id", a.twitterId},
            {"language_code", a.languageCode},
            {"gem_count", std::to_string(a.gems)},
            {"key_count", std::to_string(a.keys)},
            {"create_date", formatUtc(a.createdAt)},
            {"login_date", formatUtc(a.loginAt)},
            {"free_key_date", formatUtc(a.freeKeyDue)},
            {"is_first_login", snap.firstLogin},
            {"is_pay_user", a.isPayUser},
            {"daily_reward_times", a.dailyRewardTimes},
            {"token", ""},  // the game keeps the token of the token call
            {"expire_date", formatUtc(snap.tokenExpiresAt)},
            {"is_claimed_reward", Json::array()},
            {"actionData", std::move(actions)},
            {"bookStatusData", std::move(status)},
            {"cardData", Json::array()},
            {"bookDependencyData", std::move(deps)},
            {"result_code", "200"}};
}

// Here "result" is an object with the keys and the next refresh time, unlike the plain text of
// resultJson, so the message gets a field of its own.
Json dailyRewardJson(const DailyOutcome& d) {
    return {{"result", {{"key", d.keys}, {"daily_refresh_time", formatUtc(d.nextRefresh)}}},
            {"result_code", d.outcome.code},
            {"message", d.outcome.message}};
}

Json forceUpgradeJson(const ServerSettings& s, std::string_view languageCode) {
    return {{"id", "1"},
            {"ios_version", s.iosVersion},
            {"aos_version", s.aosVersion},
            {"is_force_upgrade", s.isForceUpgrade},
            {"ios_link", s.iosLink},
            {"aos_link", s.aosLink},
            {"language_code", languageCode},
            {"maintenance_message", s.maintenanceMessage},
            {"is_maintenance", s.maintenance},
            {"result_code", "200"}};
}

// Lists each package once with its versions for both platforms, whichever platform asks. The
// platform type only chooses whose modification time and hash are given.
Json gameConfigJson(DataFolder& data, std::string_view platformType, std::int64_t now) {
    // Fetched once and used throughout, so the package list and the patch_version in the answer
    // come from the same configuration.
    auto config = data.config();
    const std::string otherFolder = data.settings()->defaultPlatformFolder;
    const bool ios = platformType == "i";
    Json bundles = Json::array();
    int id = 0;
    for (const std::string& name : data.content().packageNames(config->patchVersion)) {
        auto other = data.content().package(otherFolder, config->patchVersion, name);
        auto phone = data.content().package(kIosFolder, config->patchVersion, name);
        // A name with no package in either folder is dropped before an id is taken, so the ids run
        // from 1 without gaps.
        if (!other && !phone) continue;
        // This can be empty even though the entry is kept: a package found only for the other
        // platform is listed with version 0 for this one, the formatted time 0 and no sha256.
        auto& mine = ios ? phone : other;
        Json entry = {{"id", ++id},
                      {"asset_name", name},
                      {"asset_bundle_version", other ? (*other)->version : 0u},
                      {"ios_asset_bundle_version", phone ? (*phone)->version : 0u},
                      {"language_code", languageOf(name)},
                      {"create_data", formatUtc(mine ? (*mine)->modified : 0)}};
        if (mine) entry["sha256"] = (*mine)->sha256;
        bundles.push_back(std::move(entry));
    }
    return {{"server_time", formatUtc(now)},
            {"daily_refresh_time", formatUtc(nextDailyRefresh(now, *config))},
            {"max_free_key_count", config->maxFreeKeyCount},
            {"each_free_key_time", config->eachFreeKeyTime},
            {"chapter_reward_diamons", config->chapterRewardDiamons},
            {"chapter_reward_diamonds", config->chapterRewardDiamonds},
            {"extra_reward_diamonds", config->extraRewardDiamonds},
            {"daily_reward_diamonds", config->dailyRewardDiamonds},
            {"daily_reward_hearts", config->dailyRewardHearts},
            {"daily_reward_hearts_max_count", config->dailyRewardHeartsMaxCount},
            {"show_redirect_gp_icon", config->showRedirectGpIcon},
            {"patch_version", config->patchVersion},
            {"chapter_price", config->chapterPrice},
            {"asset_bundle_data", std::move(bundles)},
            {"result_code", "200"}};
}

}  // namespace sl::backend
