#pragma once
// The game configuration an operator edits (game_config.json in the data folder): what the
// game is told at start-up and the prices and rewards the server charges and grants.
#include "platform/core/Result.h"

#include <map>
#include <string>

namespace sl::backend {

struct ProductGrant {
    int keys = 0;
    int diamonds = 0;
};

struct GameConfig {
    std::string patchVersion = "0.0.0";
    int chapterPrice = 1;               // keys per chapter start, replay or reset
    int chapterRewardDiamons = 1;       // granted per completed chapter (the game reads this one)
    int chapterRewardDiamonds = 1;      // shown only
    int extraRewardDiamonds = 2;        // granted per completion with the bonus
    int dailyRewardDiamonds = 0;        // shown only
    int dailyRewardHearts = 1;          // keys per daily reward and per daily login reward
    int dailyRewardHeartsMaxCount = 3;  // daily rewards per day
    int maxFreeKeyCount = 5;            // free keys regenerate only below this count
    int eachFreeKeyTime = 1800;         // seconds per free key
    bool showRedirectGpIcon = false;
    int dailyRefreshHourUtc = 0;  // the hour (UTC) at which a new day's rewards begin
    int startGemCount = 10;       // balances of a new account
    int startKeyCount = 5;
    std::map<std::string, ProductGrant> products;  // store product id -> what it grants
};

// Reads the file's JSON; missing fields keep the defaults above, wrong types and impossible
// values (negative prices, a zero free-key period) are refused with a message.
Result<GameConfig> parseGameConfig(const std::string& json);

}  // namespace sl::backend
