/*
 * Turns a row's key entries into writes to the player store and at most one jump target. The walk
 * never stops early, so entries after a jump still store their values, and the caller follows the
 * target.
 */
#include "story/data/KeyDataRules.h"

#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl {

KeyDataOutcome applyKeyData(const std::vector<KeyDataActionType>& entries, int32_t bookID,
                            int32_t chapterID) {
    KeyDataOutcome outcome;
    for (const KeyDataActionType& entry : entries) {
        std::string_view key = entry.data_key;
        if (key.empty()) continue;
        // Tested before the prefixes: "SAVE_ACTION_LOAD_ROW_BY_KEY" jumps and saves nothing.
        if (key.find(PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY) != std::string_view::npos) {
            const std::string& custom =
                entry.data_value.empty() ? entry.data_key : entry.data_value;
            // The "-1" fallback is no valid target, so an earlier entry's target stands.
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
