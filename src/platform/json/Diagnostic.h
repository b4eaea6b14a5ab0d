#pragma once
// A problem found in a file, as a value: the reader or checker that finds it says what and
// where, the caller decides whether to log it (the game) or print it (the tools).
//
//     book_1/en/Chapter 1.json:120:5: error: des_id 57: next_des_id 58 names no row
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

// A place in a text, counted from 1 as editors show it. Columns count bytes.
struct TextPlace {
    int line = 1;
    int column = 1;
};

// The place of a byte offset (clamped to the text).
TextPlace placeAt(std::string_view text, std::size_t offset);

struct Diagnostic {
    enum class Kind { error, warning };
    static constexpr std::size_t noOffset = static_cast<std::size_t>(-1);

    Kind kind = Kind::error;
    std::string file;
    int line = 0;  // 0: the file as a whole
    int column = 0;
    std::optional<int32_t> des_id;
    std::string message;
    // Where in the file's text, for callers that place it further (the row it falls in).
    std::size_t offset = noOffset;

    bool isError() const { return kind == Kind::error; }
    // "FILE:LINE:COL: error|warning: [des_id N: ]message"
    std::string text() const;
};

using Diagnostics = std::vector<Diagnostic>;

// A problem of `file` at a line and column (0: the file as a whole).
Diagnostic problemIn(std::string file, std::string message,
                     Diagnostic::Kind kind = Diagnostic::Kind::error, int line = 0, int column = 0);

// Sets line and column from the offset into `text`.
void placeDiagnostic(Diagnostic& d, std::string_view text);
// The same for many, in one walk along the text.
void placeDiagnostics(std::span<Diagnostic> list, std::string_view text);
// By file, line, column, then the message; stable for equal places.
void sortDiagnostics(Diagnostics& list);
bool hasErrors(const Diagnostics& list);
std::size_t errorCount(const Diagnostics& list);

}  // namespace sl
