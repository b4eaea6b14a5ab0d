#pragma once
// Where things are in a JSON text, for diagnostics. The fast reader keeps no source positions,
// so these scan the text again; they run only on the paths that report something.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sl::json {

struct SyntaxError {
    std::size_t offset = 0;  // of the offending character (the text's size at a cut-off end)
    std::string message;
};

// Nothing when the text is valid JSON; otherwise where it first goes wrong and why.
std::optional<SyntaxError> checkSyntax(std::string_view text);

// The offset where brackets first nest deeper than `maxDepth`, if they do.
std::optional<std::size_t> offsetPastDepth(std::string_view text, std::size_t maxDepth);

// One step of a path from the top value: an object key or an array index.
using PathKey = std::variant<std::string, std::size_t>;
using Path = std::vector<PathKey>;

// The offset of the value at `path` in a valid JSON text, or nothing when the path leads
// nowhere.
std::optional<std::size_t> offsetOf(std::string_view text, const Path& path);
// The offsets of the elements of the array at `path` (empty when there is none).
std::vector<std::size_t> elementOffsets(std::string_view text, const Path& path);

}  // namespace sl::json
