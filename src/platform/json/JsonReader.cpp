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

Result<TapeValue> parseDocument(std::string_view text, SyntaxError* failure) {
    // One parser, one document and one padded copy per thread, reused: their buffers grow to
    // the largest text read and parsing then allocates nothing.
    thread_local simdjson::dom::parser parser;
    thread_local simdjson::dom::document document;
    thread_local Tape tape;
    thread_local std::vector<char> buffer;
    if (buffer.size() < text.size() + simdjson::SIMDJSON_PADDING)
        buffer.resize(text.size() + simdjson::SIMDJSON_PADDING);
    // An empty view may have a null data(), which memcpy must not be given.
    if (!text.empty()) std::memcpy(buffer.data(), text.data(), text.size());
    simdjson::error_code error =
        parser.parse_into_document(document, buffer.data(), text.size(), false).error();
    if (error != simdjson::SUCCESS) {
        SyntaxError where = locateFailure(text, error);
        TextPlace at = placeAt(text, where.offset);
        if (failure) *failure = where;
        return Error{fmt::format("JSON text does not parse: {} at line {}, column {}",
                                 simdjson::error_message(error), at.line, at.column)};
    }
    tape = Tape::of(document);
    return TapeValue::root(tape);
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
