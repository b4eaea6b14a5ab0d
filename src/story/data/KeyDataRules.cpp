#include "story/data/KeyDataRules.h"

#include <charconv>

#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl {

std::optional<int32_t> parseRowTarget(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value < 0) return std::nullopt;
    return value;
}

std::string withoutSavePrefixes(std::string_view key) {
    std::string out;
    constexpr std::string_view prefix = PlayerDataKeys::savePrefix;
    for (size_t at = 0; at < key.size();) {
        size_t found = key.find(prefix, at);
        if (found == std::string_view::npos) found = key.size();
        out.append(key.substr(at, found - at));
        at = found + prefix.size();
    }
    return out;
}

KeyDataOutcome applyKeyData(const std::vector<KeyDataActionType>& entries, int32_t bookID,
                            int32_t chapterID) {
    KeyDataOutcome outcome;
    for (const KeyDataActionType& entry : entries) {
        std::string_view key = entry.data_key;
        if (key.empty()) continue;
        if (key.find(PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY) != std::string_view::npos) {
            const std::string& custom =
                entry.data_value.empty() ? entry.data_key : entry.data_value;
            if (auto target = parseRowTarget(GamePlayerStore::loadCustomPlayerData(custom, "-1")))
                outcome.target = target;
        } else if (key.starts_with(PlayerDataKeys::savePrefix)) {
            std::string custom = withoutSavePrefixes(key);
            if (!custom.empty()) GamePlayerStore::saveCustomPlayerData(custom, entry.data_value);
        } else if (key.starts_with(PlayerDataKeys::choosePrefix)) {
            GamePlayerStore::savePlayerData(key, entry.data_value, bookID, chapterID);
        }
    }
    return outcome;
}

}  // namespace sl
