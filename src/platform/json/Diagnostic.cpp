#include "platform/json/Diagnostic.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

namespace sl {

TextPlace placeAt(std::string_view text, std::size_t offset) {
    TextPlace at;
    std::size_t lineStart = 0;
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++at.line, lineStart = i + 1;
    at.column = static_cast<int>(offset - lineStart) + 1;
    return at;
}

std::string Diagnostic::text() const {
    std::string out = file;
    if (line > 0) out += fmt::format(":{}:{}", line, column);
    out += isError() ? ": error: " : ": warning: ";
    if (des_id) out += fmt::format("des_id {}: ", *des_id);
    out += message;
    return out;
}

Diagnostic problemIn(std::string file, std::string message, Diagnostic::Kind kind, int line,
                     int column) {
    Diagnostic d;
    d.kind = kind;
    d.file = std::move(file);
    d.line = line;
    d.column = column;
    d.message = std::move(message);
    return d;
}

void placeDiagnostic(Diagnostic& d, std::string_view text) {
    if (d.offset == Diagnostic::noOffset) return;
    TextPlace at = placeAt(text, d.offset);
    d.line = at.line;
    d.column = at.column;
}

void sortDiagnostics(Diagnostics& list) {
    std::stable_sort(list.begin(), list.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return std::tie(a.file, a.line, a.column, a.message) <
               std::tie(b.file, b.line, b.column, b.message);
    });
}

bool hasErrors(const Diagnostics& list) {
    return errorCount(list) > 0;
}

std::size_t errorCount(const Diagnostics& list) {
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(),
                                                  [](const Diagnostic& d) { return d.isError(); }));
}

}  // namespace sl
