/*
 * Looks up reply headers by name and builds percent-encoded form bodies, joining the pairs with
 * '=' and '&' after encoding each side.
 */
#include "platform/net/HttpTypes.h"

namespace sl {

std::string HttpResponse::header(std::string_view name) const {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i) same = lower(key[i]) == lower(name[i]);
        if (same) return value;
    }
    return {};
}

std::string urlEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Through unsigned char a byte above 127 gives a table index from 0 to 15; a signed char
        // could index below zero. The byte 0xC3 becomes "%C3".
        auto u = static_cast<unsigned char>(c);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::string formBody(const HttpFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Tests the text so far, so no '&' leads the body.
        if (!body.empty()) body += '&';
        body += urlEncode(name);
        body += '=';
        body += urlEncode(value);
    }
    return body;
}

}  // namespace sl
