/*
 * Works on names one code point at a time, so that no edit cuts a UTF-8 character in half. decode
 * is the shared step: it moves past at least one byte on every call, which is what ends the loops
 * built on it, and it turns broken input into U+FFFD, which the filter then drops. The functions
 * keep no state and return new strings.
 */
#include "dialogs/notices/NameRules.h"

namespace sl::NameRules {
namespace {

// Decodes one code point at `at`, moving past it; U+FFFD for a malformed sequence (one byte).
char32_t decode(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    // Counts the continuation bytes from the lead byte's top bits; -1 marks a byte that can't
    // start a character.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                : (lead >> 3) == 0x1E ? 3 : -1;
    // A sequence that would run past the end counts as malformed. A single byte always fits, so
    // the added 1 keeps it from failing this test.
    if (extra < 0 || at + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        ++at;
        return U'\uFFFD';
    }
    // The shifted mask keeps only the payload bits of the lead: 0x1F, 0x0F or 0x07. For "é" (C3
    // A9) that is 0x03, and adding 0x29 below gives 0xE9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    at += extra + 1;
    return cp;
}

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool allowed(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           (c >= 0xC0 && c <= 0x17E);
}

char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // Lower case lies 0x20 above upper case here, so 0xE9 becomes 0xC9; 0xF7 is the division sign
    // and has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    // Latin Extended-A pairs: upper on the even code point, except two runs where it is odd.
    bool oddUpperRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    bool paired = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || oddUpperRun;
    // U+0131 sits inside a paired run, but its capital is the plain ASCII I, so it is left as it
    // is.
    if (c == 0x131 || !paired) return c;
    // Shows both parities: U+0101 is odd and becomes U+0100, while U+017A is in an odd-upper run
    // and becomes U+0179.
    bool lower = oddUpperRun ? (c % 2 == 0) : (c % 2 == 1);
    return lower ? c - 1 : c;
}

}  // namespace

std::string filterName(std::string_view text) {
    std::string out;
    std::size_t kept = 0;
    // The limit counts kept characters only, so dropped ones don't use up room: sixteen letters
    // with spaces between them all survive.
    for (std::size_t at = 0; at < text.size() && kept < maxNameLength;) {
        char32_t c = decode(text, at);
        if (!allowed(c)) continue;
        encode(c, out);
        ++kept;
    }
    return out;
}

std::string UppercaseFirst(std::string_view text) {
    // Must come first, because decode reads a byte without checking that there is one.
    if (text.empty()) return {};
    std::size_t at = 0;
    char32_t first = decode(text, at);
    std::string out;
    encode(upper(first), out);
    out.append(text.substr(at));
    return out;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) decode(text, at);
    return count;
}

// Remembers where each character starts and cuts at the last start. "Zoé" is four bytes and the
// last start is 2, which leaves "Zo"; empty text stays empty.
std::string withoutLastCharacter(std::string_view text) {
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size();) {
        last = at;
        decode(text, at);
    }
    return std::string(text.substr(0, last));
}

}  // namespace sl::NameRules
