#include "platform/json/JsonPlaces.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sl::json {
namespace {

// Keeps only the position of the first syntax error.
struct ErrorFinder : nlohmann::json_sax<nlohmann::json> {
    std::optional<std::size_t> position;
    std::string message;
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
        // nlohmann's text starts "[json.exception.parse_error.101] parse error at line 1,
        // column 2: "; the place is ours to say.
        if (auto colon = message.find(": "); colon != std::string::npos)
            message = message.substr(colon + 2);
        return false;
    }
};

// Walks a valid JSON text without building anything. Every step checks the bounds, so a text
// that is not valid after all only makes a lookup fail.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t at() const { return pos_; }
    bool atChar(char c) {
        space();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool take(char c) {
        if (!atChar(c)) return false;
        ++pos_;
        return true;
    }
    // A string's raw text between its quotes (escapes left as written).
    std::optional<std::string_view> string() {
        if (!atChar('"')) return std::nullopt;
        std::size_t start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
        if (pos_ >= text_.size()) return std::nullopt;
        return text_.substr(start, pos_++ - start);
    }
    // Skips one value, nested containers by counting brackets (no recursion).
    bool skipValue() {
        space();
        if (pos_ >= text_.size()) return false;
        char c = text_[pos_];
        if (c == '"') return string().has_value();
        if (c != '{' && c != '[') {
            while (pos_ < text_.size() && !isEnd(text_[pos_])) ++pos_;
            return true;
        }
        std::size_t depth = 0;
        while (pos_ < text_.size()) {
            c = text_[pos_];
            if (c == '"') {
                if (!string()) return false;
                continue;
            }
            ++pos_;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return true;
        }
        return false;
    }
    // Moves onto the value of `key` in the object here.
    bool member(std::string_view key) {
        if (!take('{')) return false;
        if (atChar('}')) return false;
        while (true) {
            auto name = string();
            if (!name || !take(':')) return false;
            space();
            if (*name == key) return true;
            if (!skipValue() || !take(',')) return false;
        }
    }
    // Moves onto element `index` of the array here.
    bool element(std::size_t index) {
        if (!take('[') || atChar(']')) return false;
        for (std::size_t i = 0; i < index; ++i)
            if (!skipValue() || !take(',')) return false;
        space();
        return true;
    }
    bool follow(const Path& path) {
        for (const PathKey& key : path) {
            bool found = std::holds_alternative<std::string>(key)
                             ? member(std::get<std::string>(key))
                             : element(std::get<std::size_t>(key));
            if (!found) return false;
        }
        space();
        return pos_ < text_.size();
    }

  private:
    static bool isEnd(char c) {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\n' || c == '\r' ||
               c == '\t';
    }
    void space() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' ||
                text_[pos_] == '\t'))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<SyntaxError> checkSyntax(std::string_view text) {
    ErrorFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
    if (!finder.position) return std::nullopt;
    // The parser counts the characters it read; the last one is the offending one.
    std::size_t offset = std::min(*finder.position == 0 ? 0 : *finder.position - 1, text.size());
    // An unexpected string is reported at its closing quote; point at its start instead.
    if (offset < text.size() && text[offset] == '"') {
        for (std::size_t i = offset; i-- > 0;) {
            if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) {
                offset = i;
                break;
            }
        }
    }
    return SyntaxError{offset, finder.message};
}

std::optional<std::size_t> offsetPastDepth(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"';) i += text[i] == '\\' ? 2 : 1;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return i;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> offsetOf(std::string_view text, const Path& path) {
    Scanner scan(text);
    if (!scan.follow(path)) return std::nullopt;
    return scan.at();
}

std::vector<std::size_t> elementOffsets(std::string_view text, const Path& path) {
    std::vector<std::size_t> offsets;
    Scanner scan(text);
    if (!scan.follow(path) || !scan.take('[') || scan.atChar(']')) return offsets;
    do {
        scan.atChar('\0');  // past the space before the element
        offsets.push_back(scan.at());
        if (!scan.skipValue()) break;
    } while (scan.take(','));
    return offsets;
}

}  // namespace sl::json
