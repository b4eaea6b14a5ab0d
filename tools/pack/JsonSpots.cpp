/*
 * Finds places in JSON text by byte offset. checkJsonSyntax runs nlohmann's event parser with a
 * handler that ignores the values and remembers where parsing failed, then lineColumnAt turns that
 * offset into a line and column. arrayElementOffsets is a separate scanner that builds no
 * document; its offsets suit lineColumnAt as well.
 */
#include "tools/pack/JsonSpots.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace sl::tools {
namespace {

// Keeps only the position of the first syntax error.
struct ErrorFinder : nlohmann::json_sax<nlohmann::json> {
    // Stays empty when the parse succeeds, which is how checkJsonSyntax tells valid text from
    // broken.
    std::optional<std::size_t> position;
    std::string message;
    // The value events return true because false would end the parse before any error is met.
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
                     const nlohmann::detail::exception& e) override {
        position = at;
        message = e.what();
        // nlohmann's text starts "[json.exception.parse_error.101] parse error at line 1, column 2:
        // "
        if (auto colon = message.find(": "); colon != std::string::npos)
            message = message.substr(colon + 2);
        return false;
    }
};

}  // namespace

LineColumn lineColumnAt(std::string_view text, std::size_t offset) {
    LineColumn at;
    std::size_t lineStart = 0;
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++at.line, lineStart = i + 1;
    at.column = static_cast<int>(offset - lineStart) + 1;
    return at;
}

std::optional<JsonSyntaxError> checkJsonSyntax(std::string_view text) {
    ErrorFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
    if (!finder.position) return std::nullopt;
    // The parser counts the characters it read; the last one is the offending one.
    std::size_t offset = std::min(*finder.position == 0 ? 0 : *finder.position - 1, text.size());
    // Text that breaks off, such as [1, with nothing after the comma, fails at position 4, so
    // offset 3 equals its size. Returning here keeps text[offset] below within bounds.
    if (offset == text.size()) return JsonSyntaxError{lineColumnAt(text, offset), finder.message};
    // An unexpected string is reported at its closing quote; point at its start instead.
    if (text[offset] == '"') {
        // In {"a" "b"} the error falls on offset 7, the closing quote of "b"; the walk back stops
        // at offset 5. A quote after a backslash belongs to the string and is passed over.
        for (std::size_t i = offset; i-- > 0;) {
            if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) {
                offset = i;
                break;
            }
        }
    }
    return JsonSyntaxError{lineColumnAt(text, offset), finder.message};
}

// Depth 1 is inside the top-level object and depth 2 directly inside one of its values. For
// {"a":[1,{"b":2}]} and key a the result is 6 and 8; the nested 2 sits at depth 3 and is skipped.
std::vector<std::size_t> arrayElementOffsets(std::string_view text, std::string_view key) {
    std::vector<std::size_t> offsets;
    int depth = 0;
    bool inArray = false;
    std::string lastKey;
    bool expectValue = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            std::size_t start = ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            // Without the expectValue test, a string value equal to the key would pass for the
            // key. The name is compared as written, with escapes left undecoded.
            if (depth == 1 && !expectValue) lastKey = std::string(text.substr(start, i - start));
            if (inArray && depth == 2) offsets.push_back(start - 1);
            continue;
        }
        if (c == ':' && depth == 1)
            expectValue = true;
        else if (c == ',' && depth == 1)
            expectValue = false;
        if (c == '{' || c == '[') {
            // Tested before depth goes up, so the wanted array's own bracket, met at depth 1, is
            // not recorded as an element.
            if (inArray && depth == 2) offsets.push_back(i);
            if (c == '[' && depth == 1 && expectValue && lastKey == key) inArray = true;
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
            if (depth == 1) inArray = false;
        } else if (inArray && depth == 2 && c != ',' && c != ' ' && c != '\n' && c != '\r' &&
                   c != '\t') {
            // A number, true, false or null element.
            if (i == 0 || text[i - 1] == ',' || text[i - 1] == '[' ||
                std::isspace(static_cast<unsigned char>(text[i - 1])))
                offsets.push_back(i);
        }
    }
    return offsets;
}

}  // namespace sl::tools
