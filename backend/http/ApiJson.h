#pragma once
// The JSON answers of the game's endpoints: field names and JSON types exactly as the game's
// records read them (counts of an account are text, flags are true/false).
#include "backend/content/DataFolder.h"
#include "backend/game/AccountService.h"
#include "backend/game/EconomyService.h"

#include <nlohmann/json.hpp>

namespace sl::backend {

using Json = nlohmann::ordered_json;

// The text of an answer; invalid UTF-8 that a player typed is replaced, never a failure.
// The game treats any answer that contains "error" or "maintenance" as a failure, so those
// words inside string values (a player named "Terror") are written with a \u escape, which
// every JSON reader turns back into the same text. Keys are left as they are.
std::string dumpJson(const Json& json);
// The same without the escapes: for the answers that must carry the markers.
std::string dumpMarkerJson(const Json& json);

Json resultJson(std::string_view result, std::string_view code);
Json accountJson(const AccountSnapshot& snapshot);
Json dailyRewardJson(const DailyOutcome& outcome);
Json forceUpgradeJson(const ServerSettings& settings, std::string_view languageCode);
// `platformType` "i" is the phone platform with its own "IOS" content folder.
Json gameConfigJson(DataFolder& data, std::string_view platformType, std::int64_t now);

}  // namespace sl::backend
