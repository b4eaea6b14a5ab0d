/*
 * Reads a number of 0 or more only when it fills the whole text, and cuts the save prefix out of a
 * key wherever it occurs.
 */
#include "story/script/KeyDataText.h"

#include <charconv>

#include "story/data/PlayerDataKeys.h"

namespace sl {

std::optional<int32_t> parseRowTarget(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // For "12a" from_chars succeeds with 12 but stops at the letter, so ptr falls short of end.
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

}  // namespace sl
