/*
 * Walks the text byte by byte, swapping ASCII letters outside tags for accented ones, then pads by
 * the number of letters swapped.
 */
#include "tools/strings/Pseudo.h"

namespace sl::tools {
namespace {

// An accented look-alike for each ASCII letter (UTF-8).
const char* accented(char c) {
    static const char* lower[26] = {"á", "ƀ", "ç", "đ", "é", "ƒ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ɱ",
                                    "ñ", "ó", "þ", "ǫ", "ŕ", "š", "ţ", "ú", "ṽ", "ŵ", "ẋ", "ý", "ž"};
    static const char* upper[26] = {"Á", "Ɓ", "Ç", "Đ", "É", "Ƒ", "Ĝ", "Ĥ", "Í", "Ĵ", "Ķ", "Ĺ", "Ṁ",
                                    "Ñ", "Ó", "Þ", "Ǫ", "Ŕ", "Š", "Ţ", "Ú", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
    // Bytes of a multi-byte UTF-8 character fall outside both ranges, so they are copied
    // unchanged.
    if (c >= 'a' && c <= 'z') return lower[c - 'a'];
    if (c >= 'A' && c <= 'Z') return upper[c - 'A'];
    return nullptr;
}

}  // namespace

std::string pseudoLocalized(std::string_view text) {
    if (text.empty()) return {};
    std::string out = "[";
    size_t letters = 0;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        const char* look = inTag ? nullptr : accented(c);
        if (look) {
            out += look;
            ++letters;
        } else {
            out += c;
        }
        // Reset after the '>' is copied, so the whole tag stays as it was and its letters do not
        // count.
        if (c == '>') inTag = false;
    }
    // A third longer: translations often run that much longer than English.
    size_t extra = (letters + 2) / 3;
    // The division rounds up: Hello has 5 letters, (5 + 2) / 3 gives 2, and the result ends in "
    // ~~]". Each sixth padding character is a space, so long padding can wrap.
    if (extra > 0) out += ' ';
    for (size_t i = 0; i < extra; ++i) out += i % 6 == 5 ? ' ' : '~';
    return out + "]";
}

}  // namespace sl::tools
