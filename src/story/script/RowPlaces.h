#pragma once
// Where the rows of a chapter script's text are, for diagnostics: rows start where the elements
// of `actionList` start, and a place belongs to the last row that starts before it. Built by
// scanning the text again, so only on the paths that report something.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/json/JsonPlaces.h"

namespace sl {

class RowPlaces {
  public:
    explicit RowPlaces(std::string_view json);

    // The index of the row a byte offset falls in, or -1 before the first.
    int rowAt(std::size_t offset) const;
    // The offset of `where` inside the row (its start when `where` is empty or not written).
    std::size_t offsetOf(int row, const json::Path& where) const;

  private:
    std::string_view json_;
    std::vector<std::size_t> starts_;
};

}  // namespace sl
