/*
 * Reads a column as a number or as text, whichever of the two the database delivered; NULL or an
 * index past the end of the row gives 0 or "".
 */
#include "backend/db/SqlValue.h"

#include <charconv>

namespace sl::backend {

std::int64_t SqlRow::integer(size_t column) const {
    if (column >= columns_.size()) return 0;
    if (auto* i = std::get_if<std::int64_t>(&columns_[column])) return *i;
    if (auto* s = std::get_if<std::string>(&columns_[column])) {
        std::int64_t value = 0;
        // Parsing stops at the first character that does not fit: "12abc" reads as 12, while "abc"
        // or a number too large for 64 bits leaves 0.
        std::from_chars(s->data(), s->data() + s->size(), value);
        return value;
    }
    return 0;
}

std::string SqlRow::text(size_t column) const {
    if (column >= columns_.size()) return {};
    if (auto* s = std::get_if<std::string>(&columns_[column])) return *s;
    if (auto* i = std::get_if<std::int64_t>(&columns_[column])) return std::to_string(*i);
    return {};
}

}  // namespace sl::backend
