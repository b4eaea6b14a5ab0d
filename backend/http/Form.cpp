/*
 * Splits a form body into pairs, decodes names and values, checks their text and stores them in a
 * map. Any failure returns an error in place of the form, so a caller never sees part of one.
 */
#include "backend/http/Form.h"

#include <cstdint>

namespace sl::backend {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool isStorableText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        if (c == 0) return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte tells how many bytes follow; 0x80 to 0xBF can only continue a character,
        // so one standing here is refused.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        // The length check comes before p[i] is read, so a character cut off at the end of the
        // text is not read past it.
        if (extra < 0 || c > 0xF4 || end - p <= extra) return false;
        // The mask keeps the payload bits of the lead byte: for C3 A9 it is 0x1F, which leaves 3,
        // and the loop makes that 3 * 64 + 0x29 = 0xE9.
        std::uint32_t code = c & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The smallest code point that needs each length. C0 80 decodes to 0, below 0x80, so a NUL
        // cannot slip in as two bytes.
        static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

std::optional<std::string> decodeFormComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must exist: "%4" is refused here, "%41" passes and becomes "A".
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

Result<Form> Form::parse(std::string_view body) {
    Form form;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        // Empty pairs are skipped, so "a=1&&b=2" and a trailing "&" are accepted.
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        // Decoding follows the split, so %26 and %3D inside a value are plain characters. Only the
        // first "=" divides, so "a=b=c" gives "b=c", and a pair without one has the value "".
        auto name = decodeFormComponent(pair.substr(0, eq));
        auto value = decodeFormComponent(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (!name || !value || name->empty()) return Error{"the form is malformed"};
        // Checked before anything is stored: PostgreSQL refuses such text outright and
        // SQLite would keep it, so both databases see the same refusal here.
        if (!isStorableText(*name) || !isStorableText(*value))
            return Error{"the form holds text that is not UTF-8 or holds a NUL byte"};
        // Names are compared after decoding, so "a=1&%61=2" counts as the same field twice.
        if (!form.fields_.emplace(std::move(*name), std::move(*value)).second)
            return Error{"the form names a field twice"};
    }
    return form;
}

bool Form::has(std::string_view name) const {
    return fields_.find(name) != fields_.end();
}

std::string Form::text(std::string_view name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? std::string() : it->second;
}

}  // namespace sl::backend
