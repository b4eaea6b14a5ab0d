#include "platform/json/JsonReader.h"

#include <fmt/format.h>

#include <optional>

#include "platform/core/Log.h"

namespace sl::json::detail {
namespace {

// simdjson says what is wrong but not where. On this rare path a second, slower parser finds
// the place, so that authors can fix a broken script; nesting past simdjson's limit is valid
// JSON to that parser, so its place is found by counting brackets.
SyntaxError locateFailure(std::string_view text, simdjson::error_code error) {
    if (error == simdjson::DEPTH_ERROR) {
        if (auto deep = offsetPastDepth(text, simdjson::DEFAULT_MAX_DEPTH))
            return {*deep, fmt::format("brackets nest deeper than {} levels",
                                       simdjson::DEFAULT_MAX_DEPTH)};
    }
    if (auto bad = checkSyntax(text)) return *bad;
    return {text.size(), simdjson::error_message(error)};
}

}  // namespace

namespace {

// One parser, one document and one padded copy per thread, reused: their buffers grow to the
// largest text read and parsing then allocates nothing.
struct ParseBuffers {
    simdjson::dom::parser parser{};  // braces: its default constructor is explicit
    simdjson::dom::document document;
    Tape tape{};
    std::vector<char> buffer;
};
thread_local ParseBuffers buffers;

// Past this a text's buffers (about 14 times its size) are let go once it is read, so a long
// chapter does not keep them for the rest of the run.
constexpr std::size_t keptTextBytes = std::size_t{1} << 20;

}  // namespace

Result<TapeValue> parseDocument(std::string_view text, SyntaxError* failure) {
    ParseBuffers& b = buffers;
    if (b.buffer.size() < text.size() + simdjson::SIMDJSON_PADDING)
        b.buffer.resize(text.size() + simdjson::SIMDJSON_PADDING);
    // An empty view may have a null data(), which memcpy must not be given.
    if (!text.empty()) std::memcpy(b.buffer.data(), text.data(), text.size());
    simdjson::error_code error =
        b.parser.parse_into_document(b.document, b.buffer.data(), text.size(), false).error();
    if (error != simdjson::SUCCESS) {
        SyntaxError where = locateFailure(text, error);
        TextPlace at = placeAt(text, where.offset);
        if (failure) *failure = where;
        endDocument();
        return Error{fmt::format("JSON text does not parse: {} at line {}, column {}",
                                 simdjson::error_message(error), at.line, at.column)};
    }
    b.tape = Tape::of(b.document);
    return TapeValue::root(b.tape);
}

void endDocument() {
    ParseBuffers& b = buffers;
    if (b.buffer.size() <= keptTextBytes + simdjson::SIMDJSON_PADDING) return;
    b = ParseBuffers{};
}

std::string numberAsText(TapeValue e) {
    switch (e.type()) {
        case TapeValue::int64:
            return std::to_string(e.int64Value());
        case TapeValue::uint64:
            return std::to_string(e.uint64Value());
        default:
            return fmt::format("{}", e.decimalValue());
    }
}

}  // namespace sl::json::detail
