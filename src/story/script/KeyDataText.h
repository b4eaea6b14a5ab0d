#pragma once
// How `key_data` texts read, shared by the interpreter's rules (story/data/KeyDataRules.h) and
// the script's checks and graph.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sl {

// A load-row value: a decimal integer of 0 or more, or nothing.
std::optional<int32_t> parseRowTarget(std::string_view text);

// "SAVE_x_SAVE_y" → "x_y".
std::string withoutSavePrefixes(std::string_view key);

}  // namespace sl
