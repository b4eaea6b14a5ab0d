/*
 * Reads the game configuration from JSON into a structure that starts out with its defaults.
 * Simple fields go through one JsonFields reader, which remembers its first problem until the end,
 * while each store product gets a reader of its own. Rules that a plain count cannot express are
 * checked last.
 */
#include "backend/content/GameConfig.h"

#include "backend/content/JsonFields.h"

#include <nlohmann/json.hpp>

namespace sl::backend {

Result<GameConfig> parseGameConfig(const std::string& text) {
    auto parsed = parseJsonObject(text);
    if (!parsed) return Error{parsed.error()};
    const nlohmann::json& j = *parsed;
    GameConfig c;
    JsonFields f(j);
    f.text("patch_version", c.patchVersion);
    f.count("chapter_price", c.chapterPrice);
    // This key and the next differ by one letter and fill separate fields, so setting one leaves
    // the other at its default.
    f.count("chapter_reward_diamons", c.chapterRewardDiamons);
    f.count("chapter_reward_diamonds", c.chapterRewardDiamonds);
    f.count("extra_reward_diamonds", c.extraRewardDiamonds);
    f.count("daily_reward_diamonds", c.dailyRewardDiamonds);
    f.count("daily_reward_hearts", c.dailyRewardHearts);
    f.count("daily_reward_hearts_max_count", c.dailyRewardHeartsMaxCount);
    f.count("max_free_key_count", c.maxFreeKeyCount);
    f.count("each_free_key_time", c.eachFreeKeyTime);
    f.flag("show_redirect_gp_icon", c.showRedirectGpIcon);
    f.count("daily_refresh_hour_utc", c.dailyRefreshHourUtc);
    f.count("start_gem_count", c.startGemCount);
    f.count("start_key_count", c.startKeyCount);
    // Unlike the fields above, an iap_products of null is an error and not treated as missing.
    if (auto products = j.find("iap_products"); products != j.end()) {
        if (!products->is_object()) return Error{"iap_products must be an object"};
        for (const auto& [id, grant] : products->items()) {
            if (!grant.is_object()) return Error{"iap_products." + id + " must be an object"};
            // Each product starts from zero, so {"diamonds": 50} grants 50 diamonds and no keys.
            ProductGrant g;
            JsonFields pf(grant, "iap_products." + id + ".");
            pf.count("keys", g.keys);
            pf.count("diamonds", g.diamonds);
            if (!pf.ok()) return Error{pf.error()};
            c.products[id] = g;
        }
    }
    if (!f.ok()) return Error{f.error()};
    // count() accepts 0, so the lower limit of 1 needs its own test. For the hour below, count()
    // has already refused negatives.
    if (c.eachFreeKeyTime < 1) return Error{"each_free_key_time must be at least 1 second"};
    if (c.dailyRefreshHourUtc > 23) return Error{"daily_refresh_hour_utc must be 0 to 23"};
    return c;
}

}  // namespace sl::backend
