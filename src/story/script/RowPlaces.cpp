/*
 * Translates between byte offsets in the JSON text and row indices, using the element starts
 * collected once at construction.
 */
#include "story/script/RowPlaces.h"

#include <algorithm>

namespace sl {

RowPlaces::RowPlaces(std::string_view json)
    : json_(json), starts_(json::elementOffsets(json, {"actionList"})) {}

int RowPlaces::rowAt(std::size_t offset) const {
    // With starts 10, 50 and 90, offset 60 gives row 1 and offset 5 gives -1.
    auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<int>(after - starts_.begin()) - 1;
}

std::size_t RowPlaces::offsetOf(int row, const json::Path& where) const {
    if (row < 0 || row >= static_cast<int>(starts_.size())) return 0;
    if (!where.empty()) {
        json::Path path{"actionList", static_cast<std::size_t>(row)};
        path.insert(path.end(), where.begin(), where.end());
        // A path not found in the text falls back to the row's start.
        if (auto at = json::offsetOf(json_, path)) return *at;
    }
    return starts_[static_cast<std::size_t>(row)];
}

}  // namespace sl
