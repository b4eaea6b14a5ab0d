#pragma once
// Just enough UTF-8 for laying out text: decode one code point, and tell which code points
// take no place of their own (they ride on the glyph before them).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sl::utf8 {

// Decodes the code point at text[pos] and moves pos past it. A broken sequence yields U+FFFD
// and moves one byte, so a bad text never stops the walk.
inline char32_t next(std::string_view text, std::size_t& pos) {
    auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || pos + static_cast<std::size_t>(extra) >= text.size()) {
        ++pos;
        return U'\uFFFD';
    }
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Combining marks, joiners and variation selectors: drawn with the glyph before them, so a
// visible-character count does not count them.
constexpr bool isMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D ||
           c == 0x200C;
}

// Where a line may break; a no-break space is an ordinary glyph.
constexpr bool isSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

}  // namespace sl::utf8
