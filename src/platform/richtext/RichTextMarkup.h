#pragma once
// The label's markup: <b>, <i>, <color=#RRGGBB> or <color=#RRGGBBAA>, <size=N>, their closing
// tags (</b>, </i>, </color>, </size>) and line breaks (a newline character or the two
// characters "\n"). Tag names are case-insensitive. Anything else in angle brackets, an
// unterminated '<', an empty tag and a malformed colour or size are shown as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

struct MarkupColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend constexpr bool operator==(MarkupColor, MarkupColor) = default;
};

// What the markup says about a stretch of text; the label's own settings fill the gaps.
struct MarkupStyle {
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    MarkupColor color;
    float size = 0;  // 0: the label's font size
    friend bool operator==(const MarkupStyle&, const MarkupStyle&) = default;
};

// A stretch [begin, end) of the plain text with one style.
struct StyledSpan {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    MarkupStyle style;
};

// The text without its markup (line breaks as '\n') and its styled stretches, in order, with
// no gaps; consecutive stretches differ in style.
struct MarkupText {
    std::string plain;
    std::vector<StyledSpan> spans;
};

MarkupText parseMarkup(std::string_view text);
// Reuses out's storage: a label that is given text again allocates nothing new.
void parseMarkup(std::string_view text, MarkupText& out);

}  // namespace sl
