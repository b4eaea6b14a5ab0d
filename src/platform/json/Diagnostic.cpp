#include "platform/json/Diagnostic.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace sl {

namespace {

// A walk along a text that knows the place it has reached. memchr jumps from line to line,
// so the long single line of a written-out script costs a vectorised scan, not a byte loop.
class TextWalk {
  public:
    explicit TextWalk(std::string_view text) : text_(text) {}
    // The place of `offset` (clamped to the text); offsets after the last one asked for are
    // found from there.
    TextPlace at(std::size_t offset) {
        offset = std::min(offset, text_.size());
        if (offset < reached_) *this = TextWalk(text_);
        while (reached_ < offset) {
            const void* newline = std::memchr(text_.data() + reached_, '\n', offset - reached_);
            if (!newline) break;
            reached_ = static_cast<std::size_t>(static_cast<const char*>(newline) - text_.data()) + 1;
            lineStart_ = reached_;
            ++line_;
        }
        reached_ = offset;
        return {line_, static_cast<int>(offset - lineStart_) + 1};
    }

  private:
    std::string_view text_;
    std::size_t reached_ = 0, lineStart_ = 0;
    int line_ = 1;
};

void place(Diagnostic& d, TextWalk& walk) {
    if (d.offset == Diagnostic::noOffset) return;
    TextPlace at = walk.at(d.offset);
    d.line = at.line;
    d.column = at.column;
}

}  // namespace

TextPlace placeAt(std::string_view text, std::size_t offset) {
    return TextWalk(text).at(offset);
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
    TextWalk walk(text);
    place(d, walk);
}

void placeDiagnostics(std::span<Diagnostic> list, std::string_view text) {
    std::vector<Diagnostic*> byOffset;
    for (Diagnostic& d : list) byOffset.push_back(&d);
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const Diagnostic* a, const Diagnostic* b) { return a->offset < b->offset; });
    TextWalk walk(text);
    for (Diagnostic* d : byOffset) place(*d, walk);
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
