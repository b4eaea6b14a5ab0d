/*
 * Parses floating-point text with strtof and strtod but decides itself how much of the text is the
 * number. matchEnd finds that end first, because strtod alone would also take leading blanks, a
 * plus sign or hexadecimal. parse then converts a copy of the matched text and writes value only
 * on success.
 */
#include "platform/core/portable/FromChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sl::portable {
namespace {

// The word must be given in lower case, as only the text is lowered; the length check keeps reads
// before last.
bool startsWithWord(const char* p, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - p) < word.size()) return false;
    for (char w : word)
        if (std::tolower(static_cast<unsigned char>(*p++)) != w) return false;
    return true;
}

// The end of the longest prefix from_chars would take: [-] digits [. digits] [e [+-] digits],
// or [-] inf / infinity / nan [(chars)]; nullptr when there is none.
const char* matchEnd(const char* first, const char* last, std::chars_format format) {
    const char* p = first;
    // Only a minus is skipped, so a leading plus or blank finds no digit below and is refused.
    if (p != last && *p == '-') ++p;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Tested before the shorter word, which would otherwise end the match after three letters.
    if (startsWithWord(p, last, "infinity")) return p + 8;
    if (startsWithWord(p, last, "inf")) return p + 3;
    if (startsWithWord(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            // Without the closing bracket only the three letters count: "nan(ab" ends before the
            // bracket.
            if (q != last && *q == ')') return q + 1;
        }
        return p;
    }
    const char* digits = p;
    while (p != last && isDigit(*p)) ++p;
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && isDigit(*p)) ++p;
        any = any || p != fraction;
        // Digits on one side of the point are enough, as in "5." or ".5", but a lone "." is no
        // number.
        if (!any) return nullptr;
    }
    if (!any) return nullptr;
    if (format != std::chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q != last && isDigit(*q)) ++q;
        // The exponent counts only if it has digits: "1e+" gives 1 and ends before the e.
        if (q != exponent) p = q;
    }
    return p;
}

template <class Float>
std::from_chars_result parse(const char* first, const char* last, Float& value,
                             std::chars_format format) {
    const char* end = matchEnd(first, last, format);
    if (!end) return {first, std::errc::invalid_argument};
    // strtod reads up to a terminator, so the matched text is copied (numbers are short).
    std::string text(first, end);
    // A successful strtod leaves errno alone, so an old ERANGE would be taken for this call's.
    errno = 0;
    char* parsedEnd = nullptr;
    Float v;
    if constexpr (sizeof(Float) < sizeof(double))
        v = std::strtof(text.c_str(), &parsedEnd);  // one rounding, straight to float
    else
        v = std::strtod(text.c_str(), &parsedEnd);
    // In a C locale with another decimal mark strtod stops at the point; "2.5" is then refused
    // instead of read as 2.
    if (parsedEnd != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // ERANGE may also come with a tiny nonzero result, which is kept; as a double, "1e400" becomes
    // infinite and is refused.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

}  // namespace

std::from_chars_result fromCharsFallback(const char* first, const char* last, double& value,
                                         std::chars_format format) {
    return parse(first, last, value, format);
}

std::from_chars_result fromCharsFallback(const char* first, const char* last, float& value,
                                         std::chars_format format) {
    return parse(first, last, value, format);
}

}  // namespace sl::portable
