// Form bodies as a client posts them: any bytes. Each field's lookup answers what a walk of
// the body's pairs finds, a form that names a field twice, breaks an escape or holds text that
// is not UTF-8 (or a NUL) is refused whole, any text survives being encoded and decoded, and the endpoints' field reader only
// hands out numbers and texts it checked.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "backend/http/FieldReader.h"
#include "backend/http/Form.h"
#include "support/FuzzCheck.h"

namespace {

using sl::backend::decodeFormComponent;
using sl::backend::isStorableText;
using sl::backend::FieldReader;
using sl::backend::Form;

// Well-formed UTF-8 by the table of well-formed byte sequences, without NUL.
bool wellFormed(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    auto in = [](unsigned char c, int lo, int hi) { return c >= lo && c <= hi; };
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        int length = 0, lo = 0x80, hi = 0xBF;  // the bounds of the second byte
        if (c == 0) return false;
        if (c < 0x80) {
            length = 1;
        } else if (in(c, 0xC2, 0xDF)) {
            length = 2;
        } else if (in(c, 0xE0, 0xEF)) {
            length = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong forms
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (in(c, 0xF0, 0xF4)) {
            length = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
        } else {
            return false;
        }
        if (i + length > n) return false;
        if (length > 1 && !in(p[i + 1], lo, hi)) return false;
        for (int k = 2; k < length; ++k)
            if (!in(p[i + k], 0x80, 0xBF)) return false;
        i += length;
    }
    return true;
}

// The pairs of a body, decoded one by one; nullopt when the form must be refused.
std::optional<std::map<std::string, std::string>> walkPairs(std::string_view body) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        auto name = decodeFormComponent(pair.substr(0, eq));
        auto value = decodeFormComponent(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (!name || !value || name->empty() || fields.count(*name)) return std::nullopt;
        FUZZ_CHECK(isStorableText(*name) == wellFormed(*name));
        FUZZ_CHECK(isStorableText(*value) == wellFormed(*value));
        if (!wellFormed(*name) || !wellFormed(*value)) return std::nullopt;
        fields[*name] = *value;
    }
    return fields;
}

std::string encode(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void checkLookups(const Form& form, const std::map<std::string, std::string>& fields) {
    for (const auto& [name, value] : fields) {
        FUZZ_CHECK(form.has(name));
        FUZZ_CHECK(form.text(name) == value);
        const std::string other = name + "\x01";
        FUZZ_CHECK(form.has(other) == (fields.count(other) > 0));
    }
    FUZZ_CHECK(!form.has(""));
    FUZZ_CHECK(form.text("").empty());
}

void checkFieldReader(const Form& form, const std::map<std::string, std::string>& fields) {
    for (const auto& [name, value] : fields) {
        if (name.find('\0') != std::string::npos) continue;  // the reader takes C names
        FieldReader numbers(form);
        const int n = numbers.number(name.c_str());
        long long expected = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), expected);
        const bool isInt = !value.empty() && ec == std::errc() &&
                           end == value.data() + value.size() && expected >= INT32_MIN &&
                           expected <= INT32_MAX;
        FUZZ_CHECK(numbers.ok() == isInt);
        if (isInt) FUZZ_CHECK(n == expected);
        FieldReader texts(form);
        const std::string got = texts.text(name.c_str(), 16);
        FUZZ_CHECK(texts.ok() == (value.size() <= 16));
        FUZZ_CHECK(got == (texts.ok() ? value : std::string()));
    }
    if (!fields.count("\x01missing")) {
        FieldReader missing(form);
        missing.number("\x01missing");
        FUZZ_CHECK(!missing.ok());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = sl::fuzz::textOf({data, size});
    auto form = Form::parse(body);
    const auto walked = walkPairs(body);
    FUZZ_CHECK(form.ok() == walked.has_value());

    auto decoded = decodeFormComponent(encode(body));
    FUZZ_CHECK(decoded.has_value() && *decoded == body);
    if (!form) return 0;
    checkLookups(*form, *walked);
    checkFieldReader(*form, *walked);

    std::string again;
    for (const auto& [name, value] : *walked)
        again += (again.empty() ? "" : "&") + encode(name) + "=" + encode(value);
    auto reparsed = Form::parse(again);
    FUZZ_CHECK(reparsed.ok());
    checkLookups(*reparsed, *walked);
    return 0;
}
