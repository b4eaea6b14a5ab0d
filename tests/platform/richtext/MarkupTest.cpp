/*
 * Checks the markup parser on its own, with no font or label. A table pairs an input with the
 * spans it should give, and describe() writes the parsed spans as one line of text, so a failure
 * shows both sides in readable form. A final test parses twice into the same output object.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/richtext/RichTextMarkup.h"

namespace sl {
namespace {

// A span written as "text|style" where style lists b, i, #rrggbbaa and sN.
std::string describe(const MarkupText& m) {
    std::string out;
    for (const StyledSpan& s : m.spans) {
        if (!out.empty()) out += " / ";
        // begin and end count bytes of the plain text, not letters, so a span that holds "é" is
        // two bytes long in UTF-8.
        out += m.plain.substr(s.begin, s.end - s.begin);
        std::string style;
        if (s.style.bold) style += "b";
        if (s.style.italic) style += "i";
        if (s.style.hasColor) {
            char buf[16];
            // The mark, eight hex digits and the closing zero take 10 of the 16 bytes. A colour
            // given without alpha shows as ff at the end.
            snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", s.style.color.r, s.style.color.g,
                     s.style.color.b, s.style.color.a);
            style += buf;
        }
        // A size of 0 means that the span sets none. The cast drops any fraction, so the table
        // uses whole sizes.
        if (s.style.size > 0) style += "s" + std::to_string(static_cast<int>(s.style.size));
        if (!style.empty()) out += "|" + style;
    }
    return out;
}

struct Case {
    const char* input;
    const char* expected;
    // GoogleTest finds this by name and prints the input for a case, in place of the bytes of two
    // pointers.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }
};

class MarkupTable : public ::testing::TestWithParam<Case> {};

TEST_P(MarkupTable, ParsesToStyledSpans) {
    EXPECT_EQ(describe(parseMarkup(GetParam().input)), GetParam().expected) << GetParam().input;
}

// Tags nest, and a closing tag brings back the style outside it: in the nested colour case "g" is
// green, and the "r" after it is red again. A tag that is not understood stays in the text, but
// its closing tag can still be taken out, as with color=red. In "a<b<i>c" the "<b" meets another
// "<" before any ">", so it is text while "<i>" still works.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTable,
    ::testing::Values(Case{"plain", "plain"}, Case{"", ""}, Case{"a<b>bold</b>c", "a / bold|b / c"},
                      Case{"<B>up</B>", "up|b"}, Case{"<b>x<i>y</i>z</b>", "x|b / y|bi / z|b"},
                      Case{"<color=#FF0000>r<color=#00ff0080>g</color>r</color>n",
                           "r|#ff0000ff / g|#00ff0080 / r|#ff0000ff / n"},
                      Case{"<size=48>big</size>small", "big|s48 / small"},
                      Case{"<size=40><size=20>a</size>b</size>", "a|s20 / b|s40"},
                      // Markup the label does not know is shown as written.
                      Case{"<u>under</u>", "<u>under</u>"}, Case{"Hi <myname>!", "Hi <myname>!"},
                      Case{"</>", "</>"}, Case{"a<>b", "a<>b"}, Case{"a < b", "a < b"},
                      Case{"end<", "end<"}, Case{"a<b<i>c", "a<b / c|i"},
                      Case{"<color=red>x</color>", "<color=red>x"},
                      Case{"<color=#12>x", "<color=#12>x"},
                      Case{"<color=#GG0000>x", "<color=#GG0000>x"}, Case{"<size=0>x", "<size=0>x"},
                      Case{"<size=-3>x", "<size=-3>x"}, Case{"<size=big>x", "<size=big>x"},
                      Case{"<b=1>x", "<b=1>x"},
                      // A closing tag with nothing open is still the label's markup.
                      Case{"a</b>b", "ab"},
                      // Line breaks: a newline character or the two characters backslash and n.
                      Case{"one\ntwo", "one\ntwo"}, Case{"one\\ntwo", "one\ntwo"},
                      Case{"one\r\ntwo", "one\ntwo"}, Case{"<b>é<i>ü</i></b>", "é|b / ü|bi"}));

TEST(Markup, ReusesItsOutput) {
    // The second parse gets the object still full of the first. If old spans or plain text were
    // kept, "first|b" would show up in the result.
    MarkupText m;
    parseMarkup("<b>first</b> text", m);
    parseMarkup("second", m);
    EXPECT_EQ(describe(m), "second");
}

}  // namespace
}  // namespace sl
