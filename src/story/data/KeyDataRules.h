#pragma once
// What a row's `key_data` entries do, in list order, the first matching rule winning:
//   empty key                          ignored
//   contains "ACTION_LOAD_ROW_BY_KEY"  jump to the row id stored under the custom key named by
//                                      the value (or by the key itself when the value is empty),
//                                      when it reads as an integer of 0 or more; the last wins
//   starts with "SAVE_"                store the value under the key with every "SAVE_" removed
//                                      (a custom key, shared by all books); nothing when empty
//   starts with "CHOOSE_"              store the value per book under the key
//   anything else                      ignored
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/script/KeyDataText.h"
#include "story/script/ScriptRecords.h"

namespace sl {

struct KeyDataOutcome {
    // The des_id to jump to; set when the row is redirected.
    std::optional<int32_t> target;
    bool redirected() const { return target.has_value(); }
};

// Applies the entries to the player's story data of the book and chapter.
KeyDataOutcome applyKeyData(const std::vector<KeyDataActionType>& entries, int32_t bookID,
                            int32_t chapterID);

}  // namespace sl
