#pragma once
// Where things are in JSON texts, for messages with line and column.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sl::tools {

struct LineColumn {
    int line = 1;
    int column = 1;
};

LineColumn lineColumnAt(std::string_view text, std::size_t offset);

struct JsonSyntaxError {
    LineColumn at;
    std::string message;
};

// Nothing when the text is valid JSON; otherwise where it goes wrong and why.
std::optional<JsonSyntaxError> checkJsonSyntax(std::string_view text);

// The offset of each element of the top-level object's array under `key` (for the entries of
// a listing). The text must be valid JSON.
std::vector<std::size_t> arrayElementOffsets(std::string_view text, std::string_view key);

}  // namespace sl::tools
