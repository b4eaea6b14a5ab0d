/*
 * Appends single JSON values, numbers and quoted texts, to the string a JsonOut refers to; the
 * templates in the header add the brackets, commas and keys around them. A text is checked for
 * UTF-8 once as a whole, and only one that fails is then examined sequence by sequence while it is
 * escaped.
 */
#include "platform/json/JsonWriter.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <cmath>

#include "platform/core/Log.h"

namespace sl::json::detail {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t utf8Length(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length test comes before the loop, so a sequence cut off by the end of the text gives 0
    // and no byte past it is read.
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    // An overlong form spends more bytes than the character needs: C1 81 would decode to 0x41,
    // which is plain 'A'.
    if (n == 2 && c < 0xC2) return 0;                                          // overlong
    if (n == 3 && c == 0xE0 && byte(i + 1) < 0xA0) return 0;                   // overlong
    if (n == 3 && c == 0xED && byte(i + 1) >= 0xA0) return 0;                  // surrogate
    if (n == 4 && c == 0xF0 && byte(i + 1) < 0x90) return 0;                   // overlong
    if (n == 4 && (c > 0xF4 || (c == 0xF4 && byte(i + 1) >= 0x90))) return 0;  // past U+10FFFF
    return n;
}

void appendEscaped(std::string& out, std::string_view s, bool checkUtf8) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // When the whole text is already known to be valid, bytes from 0x80 up skip this branch
        // and are copied one at a time by the default case below.
        if (c >= 0x80 && checkUtf8) {
            size_t n = utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                // Only one byte is skipped, so a good character right after a broken sequence
                // survives: E2 82 41 gives two U+FFFD and then 'A'.
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20)
                    fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                else
                    out += static_cast<char>(c);
        }
        ++i;
    }
}

}  // namespace

void JsonOut::integer(long long v) {
    fmt::format_to(std::back_inserter(text_), "{}", v);
}

void JsonOut::unsignedInteger(unsigned long long v) {
    fmt::format_to(std::back_inserter(text_), "{}", v);
}

void JsonOut::number(double v) {
    if (!std::isfinite(v)) {
        text_ += "null";
        return;
    }
    // The shortest text that reads back as the same double.
    fmt::format_to(std::back_inserter(text_), "{}", v);
}

void JsonOut::number(float v) {
    if (!std::isfinite(v)) {
        text_ += "null";
        return;
    }
    fmt::format_to(std::back_inserter(text_), "{}", v);
}

void JsonOut::string(std::string_view s) {
    text_ += '"';
    bool valid = simdjson::validate_utf8(s.data(), s.size());
    if (!valid) logWarning("JSON writer: a text is not UTF-8; its bad bytes are written as U+FFFD");
    appendEscaped(text_, s, !valid);
    text_ += '"';
}

}  // namespace sl::json::detail
