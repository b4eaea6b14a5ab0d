#include "platform/json/JsonReader.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Log.h"

namespace sl::json::detail {
namespace {

// Past this many warnings in one read, the rest are counted, not logged one by one: a script
// with the same mistake on every row should not bury the log.
constexpr int maxWarningsPerRead = 20;

std::string_view describeType(TapeValue e) {
    switch (e.type()) {
        case TapeValue::array:
            return "an array";
        case TapeValue::object:
            return "an object";
        case TapeValue::int64:
        case TapeValue::uint64:
            return "an integer";
        case TapeValue::decimal:
            return "a decimal number";
        case TapeValue::text:
            return "a text";
        case TapeValue::trueValue:
        case TapeValue::falseValue:
            return "a boolean";
        case TapeValue::null:
            return "null";
    }
    return "an unknown value";
}

// simdjson says what is wrong but not where. On this rare path a second, slower parser finds
// the place, so that authors can fix a broken script.
class ErrorLocator : public nlohmann::json_sax<nlohmann::json> {
  public:
    std::optional<size_t> position;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&,
                     const nlohmann::detail::exception&) override {
        position = at;
        return false;
    }
};

std::string whereText(std::string_view text) {
    ErrorLocator locator;
    nlohmann::json::sax_parse(text.begin(), text.end(), &locator);
    if (!locator.position) return {};
    // The locator counts the characters read, the last of which is the offending one.
    size_t offset = std::min(*locator.position == 0 ? 0 : *locator.position - 1, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') ++line, lineStart = i + 1;
    }
    return fmt::format(" at line {}, column {}", line, offset - lineStart + 1);
}

}  // namespace

bool ReadContext::wrongType(FieldRef f, std::string_view expected, TapeValue found) {
    return badValue(f, fmt::format("expected {}, found {}", expected, describeType(found)));
}

bool ReadContext::badValue(FieldRef f, std::string_view problem) {
    if (!inner_ && !f.isMember) {
        topLevelProblem_ = std::string(problem);
        return false;
    }
    if (++warnings_ > maxWarningsPerRead) return false;
    std::string_view field = f.field();
    std::string name =
        field.empty() ? std::string(f.record()) : fmt::format("{}.{}", f.record(), field);
    logWarning("JSON {} at {}: {}; the default is kept", name, pathText(f), problem);
    return false;
}

void ReadContext::finish(std::string_view record) const {
    if (warnings_ > maxWarningsPerRead) {
        logWarning("JSON {}: {} more values could not be read and kept their defaults", record,
                   warnings_ - maxWarningsPerRead);
    }
}

std::string ReadContext::pathText(FieldRef f) const {
    std::vector<const PathStep*> steps;
    for (const PathStep* s = inner_; s; s = s->outer) steps.push_back(s);
    std::string out;
    auto addKey = [&](std::string_view key) {
        if (!out.empty()) out += '.';
        out.append(key);
    };
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
        switch ((*s)->kind) {
            case PathStep::Kind::member:
                addKey((*s)->field.field());
                break;
            case PathStep::Kind::item:
                if ((*s)->field.isMember) addKey((*s)->field.field());
                fmt::format_to(std::back_inserter(out), "[{}]", (*s)->index);
                break;
            case PathStep::Kind::entry:
                if ((*s)->field.isMember) addKey((*s)->field.field());
                addKey({(*s)->key, (*s)->keyLength});
                break;
        }
    }
    if (f.isMember) addKey(f.field());
    return out;
}

Result<TapeValue> parseDocument(std::string_view text) {
    // One parser, one document and one padded copy per thread, reused: their buffers grow to
    // the largest text read and parsing then allocates nothing.
    thread_local simdjson::dom::parser parser;
    thread_local simdjson::dom::document document;
    thread_local Tape tape;
    thread_local std::vector<char> buffer;
    if (buffer.size() < text.size() + simdjson::SIMDJSON_PADDING)
        buffer.resize(text.size() + simdjson::SIMDJSON_PADDING);
    std::memcpy(buffer.data(), text.data(), text.size());
    simdjson::error_code error =
        parser.parse_into_document(document, buffer.data(), text.size(), false).error();
    if (error != simdjson::SUCCESS) {
        return Error{fmt::format("JSON text does not parse: {}{}", simdjson::error_message(error),
                                 whereText(text))};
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
